/*
 * Builds the text of a DOS-style directory listing from the names FileSystem lists: headings, then
 * one line per matching file with its name, extension, comma-grouped size and modification time,
 * then the file count, the total bytes and the free space. WriteDirListing stores that text whole
 * under kDirListingName.
 */
#include "platform/disk/dir_listing.h"

#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <set>

#include "platform/upper_case.h"

namespace keylark {
namespace {

// Puts a comma after a digit when the number of digits still to come is a nonzero multiple of
// three. In 1234567, six digits follow the first digit and three follow the fourth, giving
// 1,234,567.
std::string WithCommas(unsigned long long n) {
  std::string digits = std::to_string(n);
  std::string out;
  const int len = static_cast<int>(digits.size());
  for (int i = 0; i < len; ++i) {
    out.push_back(digits[i]);
    if ((len - i - 1) % 3 == 0 && i != len - 1) out.push_back(',');
  }
  return out;
}

}  // namespace

std::string MakeDirListing(const FileSystem& files, const std::string& extension) {
  const std::string ext = UpperCase(extension);
  std::string out;
  out += " Volume in drive C is KEYLARK\r\n";
  out += " Directory of C:\\" + UpperCase(files.Root().filename().string()) + "\r\n\r\n";
  int count = 0;
  unsigned long long total = 0;
  std::set<std::string> listed;
  for (const std::string& name : files.List()) {
    const std::string upper = UpperCase(name);
    // Names that differ only in case all lead to one file, the one a name in
    // capitals finds: it is listed once.
    if (!listed.insert(upper).second) continue;
    // rfind takes the last dot, so A.B.MOR gets the base A.B and is then refused because the base
    // holds a dot.
    const size_t dot = upper.rfind('.');
    if (dot == std::string::npos) continue;
    const std::string base = upper.substr(0, dot);
    // The extension must equal the wanted one exactly, and the base must be 1 to 8 characters
    // long.
    if (upper.substr(dot + 1) != ext || base.empty() || base.size() > 8 ||
        base.find('.') != std::string::npos || base.find(' ') != std::string::npos) {
      continue;
    }
    struct stat st {};
    const auto reached = files.Find(upper);
    // Files that no longer resolve, or cannot be stat'ed, are left out of both the lines and the
    // totals.
    if (!reached || ::stat(reached->c_str(), &st) != 0) continue;
    std::tm local{};
    localtime_r(&st.st_mtime, &local);
    // Hour 0 shows as 12a and hour 13 as 1p.
    const int hour12 = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
    char line[96];
    std::snprintf(line, sizeof line, "%-8s %-3s %13s %02d-%02d-%02d  %2d:%02d%c\r\n", base.c_str(),
                  ext.c_str(), WithCommas(static_cast<unsigned long long>(st.st_size)).c_str(),
                  local.tm_mon + 1, local.tm_mday, local.tm_year % 100, hour12, local.tm_min,
                  local.tm_hour < 12 ? 'a' : 'p');
    out += line;
    ++count;
    total += static_cast<unsigned long long>(st.st_size);
  }
  std::error_code ec;
  // If the free space cannot be read, the listing shows 0 bytes free.
  const auto space = std::filesystem::space(files.Root(), ec);
  char line[96];
  std::snprintf(line, sizeof line, "%9d file(s) %14s bytes\r\n", count, WithCommas(total).c_str());
  out += line;
  std::snprintf(line, sizeof line, "%25s bytes free\r\n",
                WithCommas(ec ? 0ULL : static_cast<unsigned long long>(space.available)).c_str());
  out += line;
  return out;
}

void WriteDirListing(FileSystem& files, const std::string& extension) {
  files.WriteWhole(kDirListingName, MakeDirListing(files, extension));
}

}  // namespace keylark
