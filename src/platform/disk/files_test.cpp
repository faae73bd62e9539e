/*
 * Tests the line splitter, the item reader and the file layer over a headless platform's working
 * folder. File tests write their fixtures straight into the folder with Put, bypassing FileSystem,
 * then drive FileSystem and check the results through std::filesystem or stat. Errors are compared
 * as PlatformError numbers through ErrorOf, where 0 means none.
 */
#include "platform/disk/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "platform/disk/dir_listing.h"
#include "platform/headless/headless.h"
#include "platform/platform_error.h"
#include "scenarios/watched_pipe.h"

namespace keylark {
namespace {

// The number of the PlatformError f throws, or 0 when it returns; any other exception escapes and
// fails the test.
int ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const PlatformError& e) {
    return e.Number();
  }
  return 0;
}

TEST(SplitLines, CrLfCrAndLfAllEndALine) {
  EXPECT_EQ(SplitLines("a\r\nb\rc\nd"), (std::vector<std::string>{"a", "b", "c", "d"}));
  // A trailing CR LF ends the last line without adding an empty one, while the blank line in the
  // middle still gives an empty string.
  EXPECT_EQ(SplitLines("a\r\n\r\nb\r\n"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_TRUE(SplitLines("").empty());
}

TEST(ItemReader, ItemsFollowTheQuotingRules) {
  // The junk after the closing quote of "three, four" is dropped up to the comma, and the empty
  // line between "six" and "last" reads as one empty item.
  ItemReader r("  one,two\r\n\"three, four\" junk,five\n\"six\"\r\n\r\nlast");
  std::vector<std::string> items;
  while (!r.AtEnd()) items.push_back(r.NextItem());
  EXPECT_EQ(items,
            (std::vector<std::string>{"one", "two", "three, four", "five", "six", "", "last"}));
  try {
    r.NextItem();
    FAIL();
  } catch (const PlatformError& e) {
    EXPECT_EQ(e.Number(), err::kInputPastEnd);
  }
}

TEST(ItemReader, NumbersEndAtBlanksOrCommasAndTextTakesTheRestOfTheLine) {
  // Numbers may be split by runs of blanks or by a comma with blanks around it; after COL,
  // NextNumber reads 180 from the next line.
  ItemReader r(" 30  550 , 0 COL\r\n 180  17.19444  OFF\r\n");
  EXPECT_EQ(r.NextNumber(), 30);
  EXPECT_EQ(r.NextNumber(), 550);
  EXPECT_EQ(r.NextNumber(), 0);
  EXPECT_EQ(r.RestOfLine(), "COL");
  EXPECT_EQ(r.NextNumber(), 180);
  EXPECT_NEAR(*r.NextNumber(), 17.19444, 1e-9);
  EXPECT_EQ(r.RestOfLine(), "OFF");
  EXPECT_TRUE(r.AtEnd());
  // The malformed item is consumed up to its blank, so the number after it still reads.
  ItemReader bad("x1 2");
  EXPECT_EQ(bad.NextNumber(), std::nullopt);
  EXPECT_EQ(bad.NextNumber(), 2);
}

class FileSystemTest : public ::testing::Test {
 protected:
  HeadlessPlatform platform;
  FileSystem& files = platform.Files();
  // Writes the bytes under exactly the name given, case included, so a test can make names that
  // FileSystem would not create.
  void Put(const std::string& name, const std::string& text) {
    std::ofstream(platform.Folder() / name, std::ios::binary) << text;
  }
};

TEST_F(FileSystemTest, NamesResolveWithoutRegardToCaseAndNewFilesAreCapitals) {
  Put("lesson1.mor", "abc");
  EXPECT_EQ(files.ReadAll("LESSON1.MOR"), "abc");
  EXPECT_EQ(files.ReadAll("Lesson1.Mor"), "abc");
  files.WriteWhole("new.mor", "x");
  EXPECT_TRUE(std::filesystem::exists(platform.Folder() / "NEW.MOR"));
  // Rewriting an existing file keeps its own name.
  files.WriteWhole("LESSON1.MOR", "def");
  EXPECT_EQ(files.ReadAll("lesson1.mor"), "def");
  EXPECT_FALSE(std::filesystem::exists(platform.Folder() / "LESSON1.MOR"));
}

TEST_F(FileSystemTest, FailuresCarryThePcErrorNumbers) {
  std::filesystem::create_directory(platform.Folder() / "SUB.MOR");
  EXPECT_EQ(ErrorOf([&] { files.ReadAll("MISSING.MOR"); }), err::kFileNotFound);
  EXPECT_EQ(ErrorOf([&] { files.ReadAll("SUB.MOR"); }), err::kPathFileAccess);
  EXPECT_EQ(ErrorOf([&] { files.ReadAll("../etc/passwd"); }), err::kBadFileName);
  EXPECT_EQ(ErrorOf([&] { files.ReadAll(""); }), err::kBadFileName);
  EXPECT_EQ(ErrorOf([&] { files.Delete("MISSING.MOR"); }), err::kFileNotFound);
  EXPECT_EQ(ErrorOf([&] { files.WriteWhole("SUB.MOR", "x"); }), err::kPathFileAccess);
}

TEST_F(FileSystemTest, WholeFileReplaceIsAtomicAndLeavesNoTemporaryBehind) {
  files.WriteWhole("MORSE.DTA", "old");
  // A writer that cannot finish (no room, no rights) leaves the old contents.
  ::chmod(platform.Folder().c_str(), 0500);
  // The folder lost its write right just above, so no temporary can be made beside MORSE.DTA; a
  // privileged user ignores folder rights, which is why the refusal is checked only for other
  // users.
  const int e = ErrorOf([&] { files.WriteWhole("MORSE.DTA", "new"); });
  ::chmod(platform.Folder().c_str(), 0700);
  if (::geteuid() != 0) {
    EXPECT_EQ(e, err::kPathFileAccess);
  }
  files.WriteWhole("MORSE.DTA", "new contents");
  EXPECT_EQ(files.ReadAll("MORSE.DTA"), "new contents");
  EXPECT_EQ(files.List(), std::vector<std::string>{"MORSE.DTA"});
}

// Keeps the permission bits with setuid, setgid and sticky and drops the file type bits, so the
// result compares directly with a chmod mode.
mode_t ModeOf(const std::filesystem::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0);
  return info.st_mode & 07777;
}

TEST_F(FileSystemTest, ReplaceKeepsTheRightsOfTheFileItReplaces) {
  const auto path = platform.Folder() / "MORSE.DTA";
  for (const mode_t mode : {0600, 0640, 0664, 0604}) {
    Put("MORSE.DTA", "old");
    ::chmod(path.c_str(), mode);
    files.WriteWhole("MORSE.DTA", "new");
    EXPECT_EQ(files.ReadAll("MORSE.DTA"), "new");
    EXPECT_EQ(ModeOf(path), mode) << std::oct << mode;
  }
}

TEST_F(FileSystemTest, ReplaceRefusesAFileNobodyMayWrite) {
  // No write right for anyone: refused for every user, a privileged one too,
  // so this holds when the tests run as root.
  const auto path = platform.Folder() / "MORSE.DTA";
  for (const mode_t mode : {0444, 0400, 0555}) {
    // Put opens the file for writing, which works because the previous round set it back to 0644.
    Put("MORSE.DTA", "old");
    ::chmod(path.c_str(), mode);
    EXPECT_EQ(ErrorOf([&] { files.WriteWhole("MORSE.DTA", "new"); }), err::kPathFileAccess);
    EXPECT_EQ(files.ReadAll("MORSE.DTA"), "old");
    EXPECT_EQ(ModeOf(path), mode);
    ::chmod(path.c_str(), 0644);
  }
  EXPECT_EQ(files.List(), std::vector<std::string>{"MORSE.DTA"});  // no temporary left
}

TEST_F(FileSystemTest, ReplaceRefusesAFileTheUserMayNotWrite) {
  if (::geteuid() == 0) {
    GTEST_SKIP() << "running as root, who may write a file that grants writing to its group "
                    "only; the refusal for other users cannot be seen here";
  }
  Put("GROUP.DAT", "old");
  ::chmod((platform.Folder() / "GROUP.DAT").c_str(), 0464);  // the group's, not the owner's
  // 0464 lets the group write but not the owner, and the test runs as the owner, so the replace is
  // refused even though some user could write the file.
  EXPECT_EQ(ErrorOf([&] { files.WriteWhole("GROUP.DAT", "new"); }), err::kPathFileAccess);
  EXPECT_EQ(files.ReadAll("GROUP.DAT"), "old");
}

TEST_F(FileSystemTest, ReplaceWritesThroughASymbolicLinkToItsTarget) {
  namespace fs = std::filesystem;
  fs::create_directory(platform.Folder() / "kept");
  Put("kept/settings", "old");
  // A relative target is resolved from the link's own folder, so the link points at kept/settings
  // inside the working folder.
  fs::create_symlink("kept/settings", platform.Folder() / "MORSE.DTA");  // relative
  files.WriteWhole("MORSE.DTA", "new");
  EXPECT_TRUE(fs::is_symlink(platform.Folder() / "MORSE.DTA"));
  EXPECT_EQ(files.ReadAll("MORSE.DTA"), "new");
  std::ifstream target(platform.Folder() / "kept/settings", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(target), {}), "new");
  // A link to a link, given by its absolute path, and one in small letters.
  fs::create_symlink(platform.Folder() / "MORSE.DTA", platform.Folder() / "group.dat");
  // GROUP.DAT finds group.dat without regard to case, and the write follows group.dat to MORSE.DTA
  // and on to kept/settings.
  files.WriteWhole("GROUP.DAT", "newer");
  EXPECT_TRUE(fs::is_symlink(platform.Folder() / "group.dat"));
  EXPECT_EQ(files.ReadAll("MORSE.DTA"), "newer");
  // A link to a read-only file is refused like the file itself.
  ::chmod((platform.Folder() / "kept/settings").c_str(), 0444);
  EXPECT_EQ(ErrorOf([&] { files.WriteWhole("MORSE.DTA", "x"); }), err::kPathFileAccess);
  EXPECT_EQ(files.ReadAll("MORSE.DTA"), "newer");
}

using testing::WatchedPipe;

TEST_F(FileSystemTest, OnlyPlainFilesAreReadAndNoneBeyondItsReadersLimit) {
  namespace fs = std::filesystem;
  const fs::path folder = platform.Folder();
  WatchedPipe pipe(folder / "PIPE.MOR");
  fs::create_directory(folder / "sub");
  WatchedPipe linkedPipe(folder / "sub" / "pipe");
  fs::create_symlink("sub/pipe", folder / "LINKED.MOR");
  // A link to /dev/zero, a device whose reads never run out; it must be refused as not a plain
  // file.
  fs::create_symlink("/dev/zero", folder / "ZERO.MOR");
  Put("HUGE.MOR", "");
  // 4U << 20 is 4,194,304 bytes, four times the 1,048,576 of kDefaultReadLimit; because the file
  // is sparse it takes almost no disk.
  fs::resize_file(folder / "HUGE.MOR", 4U << 20);  // sparse
  // 100 bytes: a limit of 99 refuses it and a limit of 100 reads it, so a file exactly at its
  // limit is allowed.
  Put("FULL.MOR", std::string(100, 'x'));
  const struct {
    const char* name;
    size_t limit;
    int error;
  } cases[] = {
      {"PIPE.MOR", kDefaultReadLimit, err::kNotAFile},
      {"LINKED.MOR", kDefaultReadLimit, err::kNotAFile},
      {"ZERO.MOR", kDefaultReadLimit, err::kNotAFile},
      {"HUGE.MOR", kDefaultReadLimit, err::kFileTooLarge},
      {"FULL.MOR", 99, err::kFileTooLarge},
      {"FULL.MOR", 100, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ErrorOf([&] { files.ReadAll(c.name, c.limit); }), c.error) << c.name;
    EXPECT_EQ(ErrorOf([&] { files.ReadLines(c.name, c.limit); }), c.error) << c.name;
  }
  EXPECT_EQ(ErrorOf([&] { files.Length("PIPE.MOR"); }), err::kNotAFile);
  EXPECT_EQ(ErrorOf([&] { files.Length("ZERO.MOR"); }), err::kNotAFile);
  // Both refusals came without either pipe being opened, whether reached directly or through a
  // link.
  EXPECT_FALSE(pipe.Opened());
  EXPECT_FALSE(linkedPipe.Opened());
  // A file that tells no size (as the kernel's own files do) is still read
  // no further than its limit.
  if (fs::exists("/proc/self/maps")) {
    fs::create_symlink("/proc/self/maps", folder / "MAPS.MOR");
    // With a limit of 16, the reader has to stop on the count of bytes it has read, because the
    // size the file reports gives nothing to check.
    EXPECT_EQ(ErrorOf([&] { files.ReadAll("MAPS.MOR", 16); }), err::kFileTooLarge);
  }
}

TEST_F(FileSystemTest, DirListingHasTheClassicColumnsAndOnlyEightDotThreeNames) {
  // Only ALPHA.MOR and b.mor are eight-dot-three names with extension MOR; LONGERNAME has ten
  // characters and ODD.MORE a four-letter extension.
  Put("ALPHA.MOR", "12345");
  Put("b.mor", "");
  Put("LONGERNAME.MOR", "x");
  Put("NOTE.TXT", "x");
  Put("ODD.MORE", "x");
  WriteDirListing(files, "MOR");
  const auto lines = files.ReadLines(kDirListingName);
  std::vector<std::string> names;
  for (const auto& l : lines) {
    // Entries are lines of at least 12 characters with MOR in columns 9 to 11; the name fills
    // columns 0 to 7, padded with blanks, and b.mor shows in capitals.
    if (l.size() >= 12 && l.substr(9, 3) == "MOR") names.push_back(l.substr(0, 8));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"ALPHA   ", "B       "}));
  // The name padded to eight, a blank, the extension, then blanks and the size 5 followed by a
  // blank.
  EXPECT_NE(files.ReadAll(kDirListingName).find("ALPHA    MOR             5 "), std::string::npos);
  EXPECT_NE(files.ReadAll(kDirListingName).find("\r\n"), std::string::npos);
}

}  // namespace
}  // namespace keylark
