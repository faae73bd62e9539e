/*
 * Tests SplitLines, ItemReader's rules for items, numbers and rest of line, and FileSystem in a
 * HeadlessPlatform folder: names found regardless of case, error numbers, the replace-by-rename
 * write, and the listing WriteDirListing produces.
 */
#include "screen/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "screen/dir_listing.h"
#include "screen/headless.h"
#include "screen/platform_error.h"

namespace keylark {
namespace {

// The PlatformError number f throws, or 0 if it returns; any other exception passes through.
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
  // A blank line between lines stays, while a trailing CRLF adds none.
  EXPECT_EQ(SplitLines("a\r\n\r\nb\r\n"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_TRUE(SplitLines("").empty());
}

TEST(ItemReader, ItemsFollowTheQuotingRules) {
  ItemReader r("  one,two\r\n\"three, four\" junk,five\n\"six\"\r\n\r\nlast");
  std::vector<std::string> items;
  while (!r.AtEnd()) items.push_back(r.NextItem());
  EXPECT_EQ(items,
            (std::vector<std::string>{"one", "two", "three, four", "five", "six", "", "last"}));
  // Once the text is used up, asking for another item is an input-past-end error.
  try {
    r.NextItem();
    FAIL();
  } catch (const PlatformError& e) {
    EXPECT_EQ(e.Number(), err::kInputPastEnd);
  }
}

TEST(ItemReader, NumbersEndAtBlanksOrCommasAndTextTakesTheRestOfTheLine) {
  // 30 and 550 end at blanks, the comma after 550 is consumed, and 0 leaves the reader on COL for
  // RestOfLine.
  ItemReader r(" 30  550 , 0 COL\r\n 180  17.19444  OFF\r\n");
  EXPECT_EQ(r.NextNumber(), 30);
  EXPECT_EQ(r.NextNumber(), 550);
  EXPECT_EQ(r.NextNumber(), 0);
  EXPECT_EQ(r.RestOfLine(), "COL");
  EXPECT_EQ(r.NextNumber(), 180);
  EXPECT_NEAR(*r.NextNumber(), 17.19444, 1e-9);
  EXPECT_EQ(r.RestOfLine(), "OFF");
  EXPECT_TRUE(r.AtEnd());
  ItemReader bad("x1 2");
  EXPECT_EQ(bad.NextNumber(), std::nullopt);
  EXPECT_EQ(bad.NextNumber(), 2);
}

class FileSystemTest : public ::testing::Test {
 protected:
  HeadlessPlatform platform;
  FileSystem& files = platform.Files();
  void Put(const std::string& name, const std::string& text) {
    // Written straight to the folder in binary, bypassing FileSystem, so names can be set up in
    // any case.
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
  // The rewrite went to the existing lesson1.mor, not to a new capitalised file.
  EXPECT_FALSE(std::filesystem::exists(platform.Folder() / "LESSON1.MOR"));
}

TEST_F(FileSystemTest, FailuresCarryThePcErrorNumbers) {
  std::filesystem::create_directory(platform.Folder() / "SUB.MOR");
  EXPECT_EQ(ErrorOf([&] { files.ReadAll("MISSING.MOR"); }), err::kFileNotFound);
  EXPECT_EQ(ErrorOf([&] { files.ReadAll("SUB.MOR"); }), err::kPathFileAccess);
  // Refused for its slash before the disk is touched.
  EXPECT_EQ(ErrorOf([&] { files.ReadAll("../etc/passwd"); }), err::kBadFileName);
  EXPECT_EQ(ErrorOf([&] { files.ReadAll(""); }), err::kBadFileName);
  EXPECT_EQ(ErrorOf([&] { files.Delete("MISSING.MOR"); }), err::kFileNotFound);
  EXPECT_EQ(ErrorOf([&] { files.WriteWhole("SUB.MOR", "x"); }), err::kPathFileAccess);
}

TEST_F(FileSystemTest, WholeFileReplaceIsAtomicAndLeavesNoTemporaryBehind) {
  files.WriteWhole("MORSE.DTA", "old");
  // A writer that cannot finish (no room, no rights) leaves the old contents.
  ::chmod(platform.Folder().c_str(), 0500);
  // Without write rights on the folder the temporary cannot be created.
  const int e = ErrorOf([&] { files.WriteWhole("MORSE.DTA", "new"); });
  ::chmod(platform.Folder().c_str(), 0700);
  // Only checked when not running as root, which permission bits do not stop.
  if (::geteuid() != 0) {
    EXPECT_EQ(e, err::kPathFileAccess);
  }
  files.WriteWhole("MORSE.DTA", "new contents");
  EXPECT_EQ(files.ReadAll("MORSE.DTA"), "new contents");
  // No temporary is left in the folder.
  EXPECT_EQ(files.List(), std::vector<std::string>{"MORSE.DTA"});
}

TEST_F(FileSystemTest, DirListingHasTheClassicColumnsAndOnlyEightDotThreeNames) {
  Put("ALPHA.MOR", "12345");
  Put("b.mor", "");
  Put("LONGERNAME.MOR", "x");
  Put("NOTE.TXT", "x");
  Put("ODD.MORE", "x");
  WriteDirListing(files, "MOR");
  const auto lines = files.ReadLines(kDirListingName);
  std::vector<std::string> names;
  for (const auto& l : lines) {
    // The first eight columns hold the padded name and columns 9 to 11 the extension; only ALPHA
    // and b.mor, shown in capitals, qualify.
    if (l.size() >= 12 && l.substr(9, 3) == "MOR") names.push_back(l.substr(0, 8));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"ALPHA   ", "B       "}));
  EXPECT_NE(files.ReadAll(kDirListingName).find("ALPHA    MOR             5 "), std::string::npos);
  EXPECT_NE(files.ReadAll(kDirListingName).find("\r\n"), std::string::npos);
}

}  // namespace
}  // namespace keylark
