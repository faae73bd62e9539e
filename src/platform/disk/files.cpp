#include "platform/disk/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/disk/leftovers.h"
#include "platform/platform_error.h"
#include "platform/upper_case.h"

namespace keylark {
namespace fs = std::filesystem;

namespace {

// "64 KB", "1 MB": a limit as the user reads it.
std::string SizeText(size_t bytes) {
  if (bytes >= (1U << 20) && bytes % (1U << 20) == 0) return std::to_string(bytes >> 20) + " MB";
  if (bytes >= (1U << 10) && bytes % (1U << 10) == 0) return std::to_string(bytes >> 10) + " KB";
  return std::to_string(bytes) + " bytes";
}

void CheckName(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos || name.find('\0') != std::string::npos ||
      name == "." || name == "..") {
    throw PlatformError(err::kBadFileName, "bad file name");
  }
}

[[noreturn]] void ThrowErrno(int e, const std::string& name) {
  switch (e) {
    case ENOENT:
      throw PlatformError(err::kFileNotFound, name, "file not found");
    case EISDIR:
    case EACCES:
    case EPERM:
    case EROFS:
    case ELOOP:
      throw PlatformError(err::kPathFileAccess, name, std::strerror(e));
    case ENOSPC:
    case EDQUOT:
      throw PlatformError(err::kDiskFull, name, "disk full");
    case ENAMETOOLONG:
      throw PlatformError(err::kBadFileName, name, "name too long");
    case ENXIO:
      // A pipe with no writer, a device that is not there.
      throw PlatformError(err::kNotAFile, name, "not a plain file");
    default:
      throw PlatformError(err::kDeviceIoError, name, std::strerror(e));
  }
}

// Refuses what a reader cannot take: a folder, anything that is not a plain
// file (a pipe would block the open or the read until another program
// writes; a device may never end), and a file beyond the reader's limit.
void CheckReadable(const struct stat& info, const std::string& name, size_t limit) {
  if (S_ISDIR(info.st_mode)) throw PlatformError(err::kPathFileAccess, name, "is a folder");
  if (!S_ISREG(info.st_mode)) throw PlatformError(err::kNotAFile, name, "not a plain file");
  if (static_cast<unsigned long long>(info.st_size) > limit) {
    throw PlatformError(err::kFileTooLarge, name, "larger than " + SizeText(limit));
  }
}

// Reads an open plain file to its end, but never more than one byte past the
// limit: a file that grows while it is read is refused like a larger one.
std::string ReadBounded(int fd, const std::string& name, size_t limit, size_t expected) {
  std::string out;
  out.reserve(std::min(expected, limit));
  char buffer[8192];
  for (;;) {
    const size_t want = std::min(sizeof buffer, limit + 1 - out.size());
    const ssize_t n = ::read(fd, buffer, want);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno, name);
    }
    if (n == 0) return out;
    out.append(buffer, static_cast<size_t>(n));
    if (out.size() > limit) {
      throw PlatformError(err::kFileTooLarge, name, "larger than " + SizeText(limit));
    }
  }
}

// Closes the descriptor however the scope is left.
struct Descriptor {
  explicit Descriptor(int opened) : fd(opened) {}
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int fd;
};

// Gives up a replace: the temporary goes, the old file stays as it was.
[[noreturn]] void Abandon(int fd, const fs::path& temp, int e, const std::string& name) {
  ::close(fd);
  ::unlink(temp.c_str());
  ThrowErrno(e, name);
}

// Writes all of `data`; false, with errno set, when a write fails.
bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// The file a replace must write: a symbolic link is followed to its target,
// so that the link stays a link and the file it names gets the new contents.
fs::path LinkTarget(fs::path path, const std::string& name) {
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(path, ec))) return path;
    const fs::path link = fs::read_symlink(path, ec);
    if (ec) ThrowErrno(ec.value(), name);
    path = link.is_absolute() ? link : path.parent_path() / link;
  }
  ThrowErrno(ELOOP, name);
}

// Whether the user may write an existing file. A file with no write right for
// anyone is read-only for everyone, as the PC's read-only attribute was: even
// a privileged user, whom the system's own check would let through, is refused.
bool MayWrite(const fs::path& path, const struct stat& info) {
  if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;
  return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

}  // namespace

FileSystem::FileSystem(fs::path root) : root_(std::move(root)) {}

std::optional<fs::path> FileSystem::Find(const std::string& name) const {
  CheckName(name);
  const fs::path exact = root_ / name;
  std::error_code ec;
  if (fs::exists(exact, ec)) return exact;
  const std::string wanted = UpperCase(name);
  for (const auto& entry : fs::directory_iterator(root_, ec)) {
    if (UpperCase(entry.path().filename().string()) == wanted) return entry.path();
  }
  return std::nullopt;
}

fs::path FileSystem::PathFor(const std::string& name) const {
  if (auto found = Find(name)) return *found;
  return root_ / UpperCase(name);
}

std::string FileSystem::ReadAll(const std::string& name, size_t limit) const {
  auto found = Find(name);
  if (!found) throw PlatformError(err::kFileNotFound, name, "file not found");
  // Without blocking: opening a pipe would otherwise wait for a writer, and
  // the type is only known for sure on what was opened (a link may change).
  // Anything but a plain file is refused before it is opened: opening a
  // device may act on it.
  struct stat info {};
  if (::stat(found->c_str(), &info) != 0) ThrowErrno(errno, name);
  CheckReadable(info, name, limit);
  const Descriptor file{::open(found->c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
  if (file.fd < 0) ThrowErrno(errno, name);
  if (::fstat(file.fd, &info) != 0) ThrowErrno(errno, name);
  CheckReadable(info, name, limit);
  return ReadBounded(file.fd, name, limit, static_cast<size_t>(info.st_size));
}

std::vector<std::string> FileSystem::ReadLines(const std::string& name, size_t limit) const {
  return SplitLines(ReadAll(name, limit));
}

void FileSystem::WriteWhole(const std::string& name, const std::string& contents) {
  const fs::path target = LinkTarget(PathFor(name), name);
  struct stat old {};
  const bool existed = ::stat(target.c_str(), &old) == 0;
  if (existed && S_ISDIR(old.st_mode)) {
    throw PlatformError(err::kPathFileAccess, name, "is a folder");
  }
  if (existed && !MayWrite(target, old)) {
    throw PlatformError(err::kPathFileAccess, name, "write refused");
  }
  fs::path temp = target;
  temp += kSaveTempSuffix;
  // A temporary left by an earlier crash is not reused: it may carry other
  // rights, or be a link planted to redirect the write.
  ::unlink(temp.c_str());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) ThrowErrno(errno, name);
  if (existed) {
    // The new file takes the place of the old one with the same owner and
    // rights. Only a privileged user can hand a file to its owner; anyone
    // else's replacement is theirs, as with any editor.
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
      // Not permitted: the group alone may still be kept.
      [[maybe_unused]] const int ignored = ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    }
    if (::fchmod(fd, old.st_mode & 07777) != 0) Abandon(fd, temp, errno, name);
  }
  // A fault set by the tests cuts the write short, then fails it.
  const ReplaceFault fault =
      std::exchange(replaceFault_, std::nullopt).value_or(ReplaceFault{contents.size(), 0});
  if (!WriteAll(fd, std::string_view(contents).substr(0, fault.bytes))) {
    Abandon(fd, temp, errno, name);
  }
  if (fault.bytes < contents.size()) Abandon(fd, temp, fault.error, name);
  if (::fsync(fd) != 0) Abandon(fd, temp, errno, name);
  if (::close(fd) != 0) {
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
  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

void FileSystem::Delete(const std::string& name) {
  auto found = Find(name);
  if (!found) throw PlatformError(err::kFileNotFound, name, "file not found");
  if (fs::is_directory(*found)) throw PlatformError(err::kPathFileAccess, name, "is a folder");
  if (::unlink(found->c_str()) != 0) ThrowErrno(errno, name);
}

long long FileSystem::Length(const std::string& name) const {
  auto found = Find(name);
  if (!found) throw PlatformError(err::kFileNotFound, name, "file not found");
  struct stat info {};
  if (::stat(found->c_str(), &info) != 0) ThrowErrno(errno, name);
  if (S_ISDIR(info.st_mode)) throw PlatformError(err::kPathFileAccess, name, "is a folder");
  if (!S_ISREG(info.st_mode)) throw PlatformError(err::kNotAFile, name, "not a plain file");
  return static_cast<long long>(info.st_size);
}

std::vector<std::string> FileSystem::List() const {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(root_, ec)) {
    std::error_code ec2;
    if (entry.is_regular_file(ec2)) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return UpperCase(a) < UpperCase(b); });
  return names;
}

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
  SkipBlanks();
  if (pos_ < text_.size() && text_[pos_] == ',') {
    ++pos_;
  } else if (AtLineEnd()) {
    SkipLineEnd();
  }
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

std::string ItemReader::RestOfLine() {
  if (AtEnd()) throw PlatformError(err::kInputPastEnd, "input past end of file");
  SkipBlanks();
  std::string item;
  while (!AtLineEnd()) item.push_back(text_[pos_++]);
  SkipLineEnd();
  return item;
}

}  // namespace keylark
