/*
 * Gives name-based access to files in one root folder, resolving names without regard to case:
 * Find tries the exact name, then scans for an entry whose upper-cased name matches, and PathFor
 * falls back to capitals for new files. OS failures become PlatformError numbers via ThrowErrno.
 * SplitLines and ItemReader parse text whose lines end in CR, LF or CRLF.
 */
#include "screen/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "screen/leftovers.h"
#include "screen/platform_error.h"
#include "screen/upper_case.h"

namespace keylark {
namespace fs = std::filesystem;

namespace {

// Names with a slash or NUL, empty names, . and .. are refused, so root_ / name is an entry
// directly inside the root.
void CheckName(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos || name.find('\0') != std::string::npos ||
      name == "." || name == "..") {
    throw PlatformError(err::kBadFileName, "bad file name");
  }
}

// A folder where a file was wanted counts as an access error, and any errno not listed here
// becomes a device error.
[[noreturn]] void ThrowErrno(int e, const std::string& what) {
  switch (e) {
    case ENOENT:
      throw PlatformError(err::kFileNotFound, what + ": file not found");
    case EISDIR:
    case EACCES:
    case EPERM:
    case EROFS:
      throw PlatformError(err::kPathFileAccess, what + ": " + std::strerror(e));
    case ENOSPC:
    case EDQUOT:
      throw PlatformError(err::kDiskFull, what + ": disk full");
    case ENAMETOOLONG:
      throw PlatformError(err::kBadFileName, what + ": name too long");
    default:
      throw PlatformError(err::kDeviceIoError, what + ": " + std::strerror(e));
  }
}

}  // namespace

FileSystem::FileSystem(fs::path root) : root_(std::move(root)) {}

std::optional<fs::path> FileSystem::Find(const std::string& name) const {
  CheckName(name);
  const fs::path exact = root_ / name;
  std::error_code ec;
  // An exact match wins; otherwise the first case-insensitive match in directory order is taken. A
  // root that cannot be read yields no entries, so the name is just not found.
  if (fs::exists(exact, ec)) return exact;
  const std::string wanted = UpperCase(name);
  for (const auto& entry : fs::directory_iterator(root_, ec)) {
    if (UpperCase(entry.path().filename().string()) == wanted) return entry.path();
  }
  return std::nullopt;
}

fs::path FileSystem::PathFor(const std::string& name) const {
  // An existing file keeps its own spelling; a new one is named in capitals, so new.mor becomes
  // NEW.MOR.
  if (auto found = Find(name)) return *found;
  return root_ / UpperCase(name);
}

std::string FileSystem::ReadAll(const std::string& name) const {
  auto found = Find(name);
  if (!found) throw PlatformError(err::kFileNotFound, name + ": file not found");
  const int fd = ::open(found->c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) ThrowErrno(errno, name);
  std::string out;
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      // Interrupted reads are retried; errno is saved before close can change it.
      if (errno == EINTR) continue;
      const int e = errno;
      ::close(fd);
      ThrowErrno(e, name);
    }
    if (n == 0) break;
    out.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return out;
}

std::vector<std::string> FileSystem::ReadLines(const std::string& name) const {
  return SplitLines(ReadAll(name));
}

void FileSystem::WriteWhole(const std::string& name, const std::string& contents) {
  const fs::path target = PathFor(name);
  if (fs::is_directory(target)) throw PlatformError(err::kPathFileAccess, name + ": is a folder");
  // Contents go to a temporary beside the target, are synced, then renamed over it, so the target
  // holds either the old or the whole new contents; each failure removes the temporary.
  fs::path temp = target;
  temp += kSaveTempSuffix;
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) ThrowErrno(errno, name);
  size_t done = 0;
  // A short write goes on from where it stopped.
  while (done < contents.size()) {
    const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int e = errno;
      ::close(fd);
      ::unlink(temp.c_str());
      ThrowErrno(e, name);
    }
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    const int e = errno;
    ::unlink(temp.c_str());
    ThrowErrno(e, name);
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    const int e = errno;
    ::unlink(temp.c_str());
    ThrowErrno(e, name);
  }
  // Make the rename itself durable.
  const int dir = ::open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder that cannot be opened or synced is not reported, as the new contents are already
  // under the target name.
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

void FileSystem::Delete(const std::string& name) {
  auto found = Find(name);
  if (!found) throw PlatformError(err::kFileNotFound, name + ": file not found");
  if (fs::is_directory(*found)) throw PlatformError(err::kPathFileAccess, name + ": is a folder");
  if (::unlink(found->c_str()) != 0) ThrowErrno(errno, name);
}

long long FileSystem::Length(const std::string& name) const {
  auto found = Find(name);
  if (!found) throw PlatformError(err::kFileNotFound, name + ": file not found");
  std::error_code ec;
  const auto size = fs::file_size(*found, ec);
  if (ec) ThrowErrno(ec.value(), name);
  return static_cast<long long>(size);
}

std::vector<std::string> FileSystem::List() const {
  std::vector<std::string> names;
  std::error_code ec;
  // Only regular files, sorted without regard to case; an unreadable root gives an empty list.
  for (const auto& entry : fs::directory_iterator(root_, ec)) {
    std::error_code ec2;
    if (entry.is_regular_file(ec2)) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return UpperCase(a) < UpperCase(b); });
  return names;
}

// A CRLF counts as one line end; a final line is kept only if non-empty, so a trailing line end
// adds no empty line and empty text gives none.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line.push_back(c);
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

bool ItemReader::AtLineEnd() const {
  return pos_ >= text_.size() || text_[pos_] == '\r' || text_[pos_] == '\n';
}

void ItemReader::SkipBlanks() {
  while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
}

void ItemReader::SkipLineEnd() {
  if (pos_ >= text_.size()) return;
  if (text_[pos_] == '\r') {
    ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
  } else if (text_[pos_] == '\n') {
    ++pos_;
  }
}

std::string ItemReader::NextItem() {
  if (AtEnd()) throw PlatformError(err::kInputPastEnd, "input past end of file");
  SkipBlanks();
  std::string item;
  // A quoted item runs to the next quote, commas and line breaks included, or to the end of the
  // text if none follows.
  if (pos_ < text_.size() && text_[pos_] == '"') {
    ++pos_;
    while (pos_ < text_.size() && text_[pos_] != '"') item.push_back(text_[pos_++]);
    if (pos_ < text_.size()) ++pos_;  // closing quote
    // Whatever stands between the closing quote and the separator is dropped.
    while (!AtLineEnd() && text_[pos_] != ',') ++pos_;
  } else {
    while (!AtLineEnd() && text_[pos_] != ',') item.push_back(text_[pos_++]);
    while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.pop_back();
  }
  // One comma or one line end is consumed, so a blank line yields one empty item: "six" CRLF CRLF
  // last reads six, an empty item, then last.
  if (pos_ < text_.size() && text_[pos_] == ',') {
    ++pos_;
  } else {
    SkipLineEnd();
  }
  return item;
}

std::optional<double> ItemReader::NextNumber() {
  if (AtEnd()) throw PlatformError(err::kInputPastEnd, "input past end of file");
  // Blank lines between numbers are skipped, as line ends separate numbers.
  for (;;) {
    SkipBlanks();
    if (pos_ < text_.size() && (text_[pos_] == '\r' || text_[pos_] == '\n')) {
      SkipLineEnd();
      continue;
    }
    break;
  }
  std::string item;
  while (!AtLineEnd() && text_[pos_] != ',' && text_[pos_] != ' ' && text_[pos_] != '\t') {
    item.push_back(text_[pos_++]);
  }
  // If other text follows, as COL after 0, nothing more is consumed and RestOfLine starts at it.
  SkipBlanks();
  if (pos_ < text_.size() && text_[pos_] == ',') {
    ++pos_;
  } else if (AtLineEnd()) {
    SkipLineEnd();
  }
  // An empty item, or one stod does not read whole such as x1, gives nullopt, but the reader has
  // already passed it, so the next call reads what follows.
  if (item.empty()) return std::nullopt;
  try {
    size_t used = 0;
    const double value = std::stod(item, &used);
    if (used != item.size()) return std::nullopt;
    return value;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// Commas and trailing blanks stay in the text.
std::string ItemReader::RestOfLine() {
  if (AtEnd()) throw PlatformError(err::kInputPastEnd, "input past end of file");
  SkipBlanks();
  std::string item;
  while (!AtLineEnd()) item.push_back(text_[pos_++]);
  SkipLineEnd();
  return item;
}

}  // namespace keylark
