#include "services/file_choice.h"

#include <filesystem>

#include "scenarios/support.h"

namespace keylark {
namespace {

using testing::Harness;

TEST(CheckFileName, TheNamingRules) {
  struct Case {
    std::string in;
    std::string out;
    ErrorClass errorClass;
    std::string message;  // start of row 25 after a rejection
  };
  const Case cases[] = {
      {"AB CD", "ABCD", ErrorClass::None, ""},
      {"  ab", "AB", ErrorClass::None, ""},
      {"1st", "1ST", ErrorClass::None, ""},
      {"", "", ErrorClass::NameRejected, " Filename is blank"},
      {"abcdefghi", "abcdefghi", ErrorClass::NameRejected, " More than 8"},
      {"abcd efgh", "abcd efgh", ErrorClass::NameRejected, " More than 8"},
      {"a-b", "A-B", ErrorClass::NameRejected, " Oddball"},
      {"../etc", "../ETC", ErrorClass::NameRejected, " Oddball"},
  };
  for (const auto& c : cases) {
    Harness h;
    if (c.errorClass != ErrorClass::None) h.pc.Type("k");
    std::string name = c.in;
    CheckFileName(h.st, name);
    EXPECT_EQ(name, c.out) << c.in;
    EXPECT_EQ(h.st.ErrorClass, c.errorClass) << c.in;
    if (!c.message.empty()) {
      EXPECT_EQ(h.Text(25, 10, static_cast<int>(c.message.size())), c.message);
    }
  }
}

class ChooseFileTest : public ::testing::Test {
 protected:
  Harness h;
  void SetUp() override {
    for (const char* n : {"A1", "A2", "A3", "A4", "A5", "A6", "A7"})
      h.Put(std::string(n) + ".MOR", "x");
    h.Put("R1.MRR", "x");
  }
  std::string Choose(FileListMode mode, const std::string& keys) {
    h.pc.Type(keys);
    ChooseFile(h.st, mode);
    return h.st.CurrentFileName;
  }
};

TEST_F(ChooseFileTest, ArrowsWrapAndTheChoiceGetsItsExtension) {
  EXPECT_EQ(Choose(FileListMode::ChoosePractice, "{Down}{Enter}"), "A7.MOR");
  EXPECT_EQ(Choose(FileListMode::ChoosePractice, "{Down}{Down}{Enter}"), "A1.MOR");
  EXPECT_EQ(Choose(FileListMode::ChoosePractice, "{Left}{Enter}"), "A7.MOR");
  EXPECT_EQ(Choose(FileListMode::ChoosePractice, "{Right}{Right}{Enter}"), "A3.MOR");
  EXPECT_EQ(Choose(FileListMode::ChooseResults, "{Enter}"), "R1.MRR");
  EXPECT_EQ(Choose(FileListMode::ChooseResults, "tmine{Enter}"), "MINE.MRR");
  EXPECT_EQ(h.st.ErrorClass, ErrorClass::None);
  EXPECT_TRUE(h.Exists("DIR.DIR"));
}

TEST_F(ChooseFileTest, LayoutHighlightAndEscape) {
  h.pc.Type("{Right}");
  EXPECT_THROW(ChooseFile(h.st, FileListMode::ChoosePractice), ScriptExhausted);
  EXPECT_EQ(h.Text(7, 4, 24), "A1          A2          ");
  EXPECT_EQ(h.Text(8, 4, 8), "A7      ");
  EXPECT_EQ(h.Attr(7, 16), Harness::A(7, 0));  // A2 highlighted
  EXPECT_EQ(h.Attr(7, 4), Harness::A(7, 9));
  h.st.ErrorClass = ErrorClass::FileExists;
  EXPECT_EQ(Choose(FileListMode::ChoosePractice, "{Esc}"), "\x1b");
  EXPECT_EQ(h.st.ErrorClass, ErrorClass::FileExists);
}

TEST_F(ChooseFileTest, TypedPathIsRejectedAndAnEmptyListGivesABlankName) {
  EXPECT_EQ(Choose(FileListMode::ChoosePractice, "t../../etc/passwd{Enter}k"),
            "../../etc/passwd.MOR");
  EXPECT_EQ(h.st.ErrorClass, ErrorClass::NameRejected);
  Harness empty;
  empty.pc.Type("{Down}{Enter}k");
  ChooseFile(empty.st, FileListMode::ChoosePractice);
  EXPECT_EQ(empty.st.ErrorClass, ErrorClass::NameRejected);
  EXPECT_EQ(empty.st.CurrentFileName, ".MOR");
}

// A folder that cannot take DIR.DIR (here a folder of that name stands in its
// way, as a folder the user may not write refuses it) still lists its files,
// without a word about directories.
TEST_F(ChooseFileTest, AFolderThatCannotKeepTheListingStillListsItsFiles) {
  std::filesystem::create_directory(h.pc.Folder() / "DIR.DIR");
  EXPECT_EQ(Choose(FileListMode::ChoosePractice, "{Right}{Enter}"), "A2.MOR");
  EXPECT_EQ(h.st.ErrorClass, ErrorClass::None);
  EXPECT_EQ(h.Text(7, 4, 24), "A1          A2          ");
  EXPECT_EQ(h.Row(25).find("directory"), std::string::npos);
}

TEST_F(ChooseFileTest, MoreNamesThanRowsScrollToKeepTheChoiceInView) {
  for (int i = 0; i < 120; ++i) h.Put("F" + std::to_string(100 + i) + ".MOR", "x");
  // 127 names: 22 rows. Up from the first wraps to the last.
  h.pc.Type("{Left}");
  EXPECT_THROW(ChooseFile(h.st, FileListMode::ChoosePractice), ScriptExhausted);
  for (int r = 24; r <= 25; ++r) EXPECT_EQ(h.Row(r).find("F2"), std::string::npos);
  EXPECT_NE(h.Row(23).find("F219"), std::string::npos);
}

TEST_F(ChooseFileTest, AClickChoosesANameADoubleClickTakesItAndTheWheelMovesARow) {
  struct Case {
    const char* script;
    const char* chosen;
  };
  // A1 to A6 on row 7 from columns 4, 16, 28, 40, 52 and 64; A7 on row 8.
  const Case cases[] = {
      {"{Click 7,28}{Enter}", "A3.MOR"},
      {"{Click 7,35}{Enter}", "A3.MOR"},  // the name's last column
      {"{Click 7,36}{Enter}", "A1.MOR"},  // the blanks after it are no name
      {"{Click 8,16}{Enter}", "A1.MOR"},  // nor is a place with no name
      {"{Click 6,4}{Enter}", "A1.MOR"},
      {"{DoubleClick 8,4}", "A7.MOR"},
      {"{Click 7,40}{Wait 1}{Click 7,40}{Enter}", "A4.MOR"},  // two clicks, no double click
      {"{DoubleClick 7,36}{Right}{Enter}", "A2.MOR"},
      {"{WheelDown 9,9}{Enter}", "A7.MOR"},
      {"{Right}{Right}{WheelDown 9,9}{Enter}", "A7.MOR"},   // to the short last row
      {"{WheelDown 9,9}{WheelDown 9,9}{Enter}", "A7.MOR"},  // and no further round
      {"{WheelDown 9,9}{Wait 1}{WheelDown 9,9}{Enter}", "A7.MOR"},
      {"{WheelUp 9,9}{Enter}", "A1.MOR"},
      {"{Down}{WheelUp 9,9}{Enter}", "A1.MOR"},
      {"{Click 8,4}{WheelUp 9,9}{Right}{Enter}", "A2.MOR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(Choose(FileListMode::ChoosePractice, c.script), c.chosen);
    EXPECT_EQ(h.pc.KeysLeft(), 0U);
  }
  h.pc.Type("{Click 7,16}");
  EXPECT_THROW(ChooseFile(h.st, FileListMode::ChoosePractice), ScriptExhausted);
  EXPECT_EQ(h.Attr(7, 16), Harness::A(7, 0));  // A2 highlighted
  EXPECT_EQ(h.Attr(7, 4), Harness::A(7, 9));
}

TEST_F(ChooseFileTest, TheSecondHalfOfADoubleClickBegunOnTheScreenBeforeOnlySelects) {
  // The first click went to the screen before the list (a menu item under
  // the name, say); the second, in the same cell at once, is a double click.
  // It selects A2 as a click does; taken, it would leave the keys unread.
  h.pc.Type("{Click 7,16}");
  h.pc.WaitInput();
  EXPECT_EQ(Choose(FileListMode::ChoosePractice, "{Click 7,16}{Right}{Enter}"), "A3.MOR");
  EXPECT_EQ(h.pc.KeysLeft(), 0U);
}

TEST_F(ChooseFileTest, TheWheelScrollsAListLongerThanTheScreen) {
  for (int i = 0; i < 120; ++i) h.Put("F" + std::to_string(100 + i) + ".MOR", "x");
  // 127 names in 22 rows: 21 notches reach the last row, 21 back the first.
  std::string down;
  std::string up;
  for (int n = 0; n < 21; ++n) {
    down += "{WheelDown 12,40}";
    up += "{WheelUp 12,40}";
  }
  h.pc.Type(down);
  EXPECT_THROW(ChooseFile(h.st, FileListMode::ChoosePractice), ScriptExhausted);
  EXPECT_NE(h.Row(23).find("F219"), std::string::npos);
  EXPECT_EQ(h.Row(7).find("A1"), std::string::npos);
  h.pc.Type(down + "{Wait 1}" + up);
  EXPECT_THROW(ChooseFile(h.st, FileListMode::ChoosePractice), ScriptExhausted);
  EXPECT_EQ(h.Text(7, 4, 2), "A1");
  EXPECT_EQ(h.Attr(7, 4), Harness::A(7, 0));
}

}  // namespace
}  // namespace keylark
