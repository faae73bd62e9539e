/*
 * Checks the hint and message tables and how they are drawn, plus the help section reader and the
 * help viewer. It runs them against a Harness that records each cell's text and colours and
 * replays scripted keys. Cases pin texts by their length and by the row and column where they
 * land.
 */
#include "guidance/help.h"
#include "guidance/hints.h"
#include "guidance/messages.h"
#include "platform/disk/files.h"
#include "scenarios/support.h"

namespace keylark {
namespace {

using testing::Harness;

// The sizes guard the split rule in ShowHintText. QuickKeys' 120 characters are two halves of 60,
// and the second half starts with eight spaces.
TEST(Hints, TableTextsHaveTheirFixedShapes) {
  EXPECT_EQ(HintText(hint::kQuickKeys).size(), 120U);
  EXPECT_EQ(HintText(hint::kQuickKeys).substr(60, 10), "        \"=");
  EXPECT_EQ(HintText(hint::kScrollResultsOrPrint).size(), 131U);
  EXPECT_EQ(HintText(hint::kContinuousOrBetweenSymbols).size(), 74U);
  EXPECT_EQ(HintText(hint::kMenuKeys).size(), 62U);
  EXPECT_EQ(HintText(hint::kMakeChanges),
            " <Y>es to make changes, any other key to continue. . . ");
  static_assert(!HintCode::Holds("version 3"), "codes are case-sensitive");
}

// Row 24 is cleared before the hint colours are set, so it keeps the caller's 7 on 1. Afterwards
// the screen is back to the normal 7 on 9, not to the caller's colours.
TEST(Hints, ShortHintFillsRowTwentyFiveInHintColours) {
  Harness h;
  h.st.Colour(7, 1);
  ShowHint(h.st, hint::kMenuKeys);
  EXPECT_EQ(h.Text(25, 10, 62), HintText(hint::kMenuKeys));
  EXPECT_EQ(h.Attr(25, 1), Harness::A(15, 3));
  EXPECT_EQ(h.Attr(25, 80), Harness::A(15, 3));
  EXPECT_EQ(h.Row(24), std::string(80, ' '));
  EXPECT_EQ(h.Attr(24, 1), Harness::A(7, 1));  // caller's colours
  EXPECT_EQ(h.pc.Screen().Foreground(), 7);
  EXPECT_EQ(h.pc.Screen().Background(), 9);
}

TEST(Hints, LongHintsSplitAfterSixtyCharacters) {
  struct Case {
    std::string text;
    std::string row24;
    std::string row25;
  };
  // 70 characters still fit row 25 alone, while 71 split into 60 and 11. "C" and "DisTest" are
  // codes, so their table texts are split, not the code itself.
  const Case cases[] = {
      {std::string(70, 'x'), "", std::string(70, 'x')},
      {std::string(71, 'y'), std::string(60, 'y'), std::string(11, 'y')},
      {"C", " Press <C> for continuous, any other key for typing between ", " symbols. . . "},
      {"DisTest", HintText(hint::kScrollResultsOrPrint).substr(0, 60),
       HintText(hint::kScrollResultsOrPrint).substr(60)},
  };
  for (const auto& c : cases) {
    Harness h;
    ShowHintText(h.st, c.text);
    if (c.row24.empty()) {
      EXPECT_EQ(h.Row(24), std::string(80, ' ')) << c.text;
    } else {
      EXPECT_EQ(h.Text(24, 10, static_cast<int>(c.row24.size())), c.row24) << c.text;
    }
    EXPECT_EQ(h.Text(25, 10, static_cast<int>(c.row25.size())), c.row25) << c.text;
  }
  Harness h;
  ShowHint(h.st, hint::kScrollResultsOrPrint);
  EXPECT_EQ(h.Text(25, 77, 4), ". . ");      // the last of 71 characters is at column 80
  EXPECT_EQ(h.pc.Screen().CursorRow(), 25);  // no scroll: the banner is still there
  EXPECT_EQ(h.Text(1, 13, 4), "++++");
}

TEST(Hints, SpecialPlacementsAndLiteralAndEmptyTexts) {
  Harness h;
  // Abort writes on row 22 in the highlight colours (7 on 0 here) and leaves rows 24 and 25 alone,
  // so the Ty hint shown before it survives.
  ShowHint(h.st, hint::kTypeYourChoice);
  ShowHint(h.st, hint::kHoldEscToAbort);
  EXPECT_EQ(h.Text(22, 10, 10), "To abort, ");
  EXPECT_EQ(h.Attr(22, 10), Harness::A(7, 0));
  EXPECT_EQ(h.Text(25, 10, 22), " Type in your choice, ");  // untouched
  ShowHint(h.st, hint::kEditKeys);
  EXPECT_EQ(h.Text(24, 5, 5), "EDIT ");
  EXPECT_EQ(h.Text(25, 5, 6), "<Home>");
  ShowHintText(h.st, "abc");
  EXPECT_EQ(h.Text(25, 10, 3), "abc");
  // No hint code is empty, so the empty text is taken literally and only blanks both rows in the
  // normal colours.
  ShowHintText(h.st, "");
  EXPECT_EQ(h.Row(25), std::string(80, ' '));
  EXPECT_EQ(h.Attr(25, 1), Harness::A(7, 9));
}

TEST(Messages, TextsOfTheTable) {
  EXPECT_EQ(MessageText(msg::kPressAnyKey), " Press <ANY KEY> to continue . . . ");
  EXPECT_EQ(MessageText(msg::kFileToShowNotFound), MessageText(msg::kFileNotFound));
  EXPECT_EQ(MessageText(msg::kSignOff).size(), 67U);
  EXPECT_EQ(MessageText(msg::kReadADirectory), " You tried to read a directory ");
  EXPECT_EQ(MessageOrText("A whole sentence."), "A whole sentence.");
}

TEST(Messages, WaitsForOneKeyAndSwallowsBothBytesOfAnExtendedKey) {
  Harness h;
  h.st.Colour(7, 1);
  h.st.WriteAt(23, 1, "old text");
  // {Up} is scripted as one extended key. ShowMessage must take all of it, so the x after it is
  // still waiting.
  h.pc.Type("{Up}x");
  ShowMessage(h.st, msg::kDiskIoError);
  EXPECT_EQ(h.Text(25, 10, 41), " Disk I/O error, possibly bad disk media ");
  EXPECT_EQ(h.Row(23), std::string(80, ' '));
  EXPECT_EQ(h.Attr(24, 1), Harness::A(7, 1));
  EXPECT_EQ(h.Attr(25, 1), Harness::A(15, 3));
  EXPECT_EQ(h.pc.PollKey(), "x");
}

class HelpTest : public ::testing::Test {
 protected:
  Harness h;
  // A blank row makes find_last_not_of return npos, and npos + 1 wraps to 0, so the whole line is
  // erased.
  std::vector<std::string> Shown(const std::string& a, const std::string& b, int row,
                                 int* end = nullptr) {
    int r = row;
    ShowHelpSection(h.st, a, b, r);
    if (end != nullptr) *end = r;
    std::vector<std::string> out;
    for (int i = row; i < r; ++i) {
      std::string line = h.Row(i);
      line.erase(line.find_last_not_of(' ') + 1);
      out.push_back(line);
    }
    return out;
  }
};

TEST_F(HelpTest, ItemsOfASectionLoseTheirFirstFourCharacters) {
  // Items end at commas outside quotes and at line ends, so the quoted item keeps its comma. "ab",
  // four characters or fewer, shows as an empty row, and five items from row 5 leave the row at
  // 10.
  h.Put("RUZOZADE.TXT",
        "+++++1\r\nxxxxFirst line\r\n\"....Quoted, with comma\"\r\n....Plain,....split\r\nab\r\n"
        "+++++2\r\n....Next section\r\n");
  int end = 0;
  EXPECT_EQ(Shown("1", "2", 5, &end),
            (std::vector<std::string>{"First line", "Quoted, with comma", "Plain", "split", ""}));
  EXPECT_EQ(end, 10);
  EXPECT_EQ(Shown("2", "3", 12), (std::vector<std::string>{"Next section"}));
}

TEST_F(HelpTest, EndMarkBeforeStartMarkShowsNothingAndFileWithLfEndsWorks) {
  // The file is put under a lower-case name yet still read. Section 3's end mark comes first and
  // stops the reading at once. In section 4, "+++++3" is an ordinary item shown as "+3", and
  // "+++++4" met again starts over unshown.
  h.Put("ruzozade.txt", "+++++4\n....four\n+++++3\n....three\n+++++4\n....again\n");
  EXPECT_TRUE(Shown("3", "4", 5).empty());
  EXPECT_EQ(Shown("4", "5", 5), (std::vector<std::string>{"four", "+3", "three", "again"}));
}

TEST_F(HelpTest, BuiltInTextServesWhenTheFolderHasNoHelpFile) {
  const std::vector<std::string> shown = Shown("17", "18", 15);
  ASSERT_EQ(shown.size(), 4U);
  EXPECT_EQ(shown[0],
            "The calibration makes a three-minute test last three minutes on this computer.");
}

TEST_F(HelpTest, TheLongTestIsDescribedAsItsScoreWindowShowsIt) {
  // Letter and figure blocks take turns; the help once said letters came first
  // and figures after them.
  std::string shown;
  for (const std::string& line : Shown("29", "30", 6)) shown += line + " ";
  EXPECT_NE(shown.find("blocks 1, 3 and 5 are letters, blocks 2, 4 and 6 are figures"),
            std::string::npos)
      << shown;
  EXPECT_EQ(shown.find("first blocks of letters"), std::string::npos) << shown;
}

TEST(HelpText, EverySectionTheSystemAsksForFitsItsPlace) {
  // Each section key is paired with the row the system shows it from. For example, section 5 from
  // row 20 may hold at most three items, on rows 20 to 22.
  const std::pair<int, int> sections[] = {
      {2, 6},   {4, 6},  {5, 20},  {5, 8},  {6, 5},  {8, 10}, {11, 17}, {12, 7}, {13, 10},
      {14, 10}, {15, 5}, {17, 15}, {18, 5}, {19, 5}, {20, 6}, {21, 5},  {22, 5}, {23, 5},
      {24, 6},  {25, 5}, {26, 5},  {27, 5}, {28, 5}, {29, 6}, {30, 6},  {31, 6}, {32, 6}};
  for (const auto& [key, row] : sections) {
    const std::string start = std::to_string(key);
    const std::string end = std::to_string(key + 1);
    // Every item fits the row once its first four characters are dropped.
    for (const std::string& item : HelpSectionItems(std::string(kBuiltInHelpText), start, end)) {
      EXPECT_LE(item.size(), 84U) << key;
    }
    // Shown where the system shows it, the section ends above the hint rows.
    Harness h;
    int after = row;
    ShowHelpSection(h.st, start, end, after);
    EXPECT_GT(after, row) << "section " << key << " is empty";
    EXPECT_LE(after - 1, 22) << "section " << key << " runs past row 22";
  }
}

TEST(HelpViewer, ShowsPagesWithMorePromptsBetweenThem) {
  Harness h;
  // The single key passes the first More, and the second More finds the script empty. By then
  // section 19 is on rows 5 onward.
  h.pc.Type("a");
  EXPECT_THROW(HelpViewer(h.st, 1), ScriptExhausted);  // waits on the second page
  EXPECT_EQ(h.Text(25, 10, 15), " More to come. ");
  EXPECT_EQ(h.Text(5, 1, 6), "THE SC");
}

}  // namespace
}  // namespace keylark
