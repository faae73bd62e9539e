// Files in the working folder. The system's names are DOS names and the file
// system is case-sensitive, so names are resolved without regard to case and
// new files are created in capitals. Failures carry the PC's error numbers.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace keylark {

// The most a reader takes that names no limit of its own.
inline constexpr size_t kDefaultReadLimit = size_t{1} << 20;

class FileSystem {
 public:
  explicit FileSystem(std::filesystem::path root);

  const std::filesystem::path& Root() const { return root_; }

  // The existing entry whose name matches without regard to case, if any.
  // A name that is empty or holds a path separator fails with error 64.
  std::optional<std::filesystem::path> Find(const std::string& name) const;
  bool Exists(const std::string& name) const { return Find(name).has_value(); }

  // Whole contents; 53 when missing, 75 for a folder or a refused access.
  // Only a plain file is read (100 for a pipe, a device or a socket), and
  // only up to the reader's limit (101 for a larger file): nothing the
  // folder holds can block the program or fill its memory.
  std::string ReadAll(const std::string& name, size_t limit = kDefaultReadLimit) const;
  std::vector<std::string> ReadLines(const std::string& name,
                                     size_t limit = kDefaultReadLimit) const;
  // Replaces the file atomically: a crash leaves the old or the new file.
  void WriteWhole(const std::string& name, const std::string& contents);
  void Delete(const std::string& name);
  // The length of a plain file (100 for anything else).
  long long Length(const std::string& name) const;
  // Plain files of the folder, in directory order sorted by name.
  std::vector<std::string> List() const;

  // The path a new file of this name gets (capitals), or the existing one.
  std::filesystem::path PathFor(const std::string& name) const;

  // For the tests: the next replace fails with the system error `error` once
  // `bytes` of its new contents are written, as a disk that fails half-way
  // through would (a replace of no more than `bytes` goes through).
  void FailNextReplaceAfter(size_t bytes, int error) { replaceFault_ = ReplaceFault{bytes, error}; }

 private:
  struct ReplaceFault {
    size_t bytes;
    int error;
  };
  std::filesystem::path root_;
  std::optional<ReplaceFault> replaceFault_;
};

// Splits text into lines: CR LF, a lone CR and a bare LF all end a line.
std::vector<std::string> SplitLines(const std::string& text);

// Reads comma-separated items: leading blanks skipped; an item ends at a comma
// or a line end; a quoted item may hold commas and ends at the comma or line end
// after its closing quote.
class ItemReader {
 public:
  explicit ItemReader(std::string text) : text_(std::move(text)) {}
  bool AtEnd() const { return pos_ >= text_.size(); }
  std::string NextItem();
  // A number item ends at a blank as well; a malformed one gives nullopt.
  std::optional<double> NextNumber();
  // The rest of the current line without leading blanks (a text item).
  std::string RestOfLine();

 private:
  void SkipBlanks();
  void SkipLineEnd();
  bool AtLineEnd() const;
  std::string text_;
  size_t pos_ = 0;
};

}  // namespace keylark
