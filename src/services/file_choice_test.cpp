#include "services/file_choice.h"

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

TEST_F(ChooseFileTest, MoreNamesThanRowsScrollToKeepTheChoiceInView) {
  for (int i = 0; i < 120; ++i) h.Put("F" + std::to_string(100 + i) + ".MOR", "x");
  // 127 names: 22 rows. Up from the first wraps to the last.
  h.pc.Type("{Left}");
  EXPECT_THROW(ChooseFile(h.st, FileListMode::ChoosePractice), ScriptExhausted);
  for (int r = 24; r <= 25; ++r) EXPECT_EQ(h.Row(r).find("F2"), std::string::npos);
  EXPECT_NE(h.Row(23).find("F219"), std::string::npos);
}

}  // namespace
}  // namespace keylark
