/*
 * Recognizes the names of temporary files that an interrupted save or sound rendering leaves
 * behind, and deletes the settled ones. RemoveSaveLeftovers tests each name first, so only
 * matching entries are examined on disk, and its calls take error_code so a failed step skips that
 * entry.
 */
#include "platform/disk/leftovers.h"

#include <cctype>
#include <string>
#include <system_error>

namespace keylark {
namespace fs = std::filesystem;

bool IsSaveLeftoverName(std::string_view fileName) {
  // The suffix match is case-sensitive and needs at least one character before it; MORSE.DTA.tmp~
  // leaves base MORSE and extension DTA.
  if (fileName.size() <= kSaveTempSuffix.size() || !fileName.ends_with(kSaveTempSuffix)) {
    return false;
  }
  const std::string_view name = fileName.substr(0, fileName.size() - kSaveTempSuffix.size());
  const size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view extension = dot == std::string_view::npos ? "" : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || extension.size() > 3) return false;
  if (dot != std::string_view::npos && extension.empty()) return false;
  for (const char c : base) {
    if (c == ' ') return false;
  }
  for (const char c : extension) {
    if (c == ' ' || c == '.') return false;
  }
  return true;
}

bool IsSoundLeftoverName(std::string_view fileName) {
  constexpr size_t kUnique = 6;
  if (!fileName.ends_with(kSaveTempSuffix)) return false;
  const std::string_view name = fileName.substr(0, fileName.size() - kSaveTempSuffix.size());
  // This needs at least one character, the dot and six characters: x.000000 has 8 characters, and
  // its dot sits 7 from the end.
  if (name.size() < kUnique + 2 || name[name.size() - kUnique - 1] != '.') return false;
  for (const char c : name.substr(name.size() - kUnique)) {
    if (std::isalnum(static_cast<unsigned char>(c)) == 0) return false;
  }
  return true;
}

void RemoveSaveLeftovers(const fs::path& folder, std::chrono::seconds settled) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return;
  const auto now = fs::file_time_type::clock::now();
  for (const fs::directory_entry& entry : it) {
    const std::string name = entry.path().filename().string();
    if (!IsSaveLeftoverName(name) && !IsSoundLeftoverName(name)) continue;
    std::error_code entryError;
    // is_regular_file follows links, so a link to a plain file passes it; the is_symlink check
    // keeps such links.
    if (!entry.is_regular_file(entryError) || entry.is_symlink(entryError)) continue;
    const auto written = entry.last_write_time(entryError);
    // A file written less than settled ago is left alone.
    if (entryError || now - written < settled) continue;
    fs::remove(entry.path(), entryError);
  }
}

}  // namespace keylark
