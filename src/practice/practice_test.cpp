#include "practice/practice.h"

#include <set>

#include "guidance/hints.h"
#include "morse/sender.h"
#include "practice/practice.h"
#include "scenarios/support.h"
#include "services/random_text.h"

namespace keylark {
namespace {

using testing::Harness;

TEST(PracticePool, WholeCopiesThenTheStartOfOneMore) {
  const std::string pool = MakePracticePool("EISH5-V");
  ASSERT_EQ(pool.size(), 2000U);
  std::string expected;
  for (int i = 0; i < 285; ++i) expected += "EISH5-V";
  expected += "EISH5";
  EXPECT_EQ(pool, expected);
  EXPECT_EQ(MakePracticePool(""), "");
}

TEST(MakeRandomText, SameLengthDrawnOnlyFromTheSource) {
  Harness h;
  const std::string source = MakePracticePool("AB");
  const std::string text = MakeRandomText(h.st, source);
  ASSERT_EQ(text.size(), source.size());
  const std::set<char> used(text.begin(), text.end());
  EXPECT_EQ(used, (std::set<char>{'A', 'B'}));
}

TEST(PracticeGroups, KeysOneOneEnterChooseSetOneTwiceWithTheirEcho) {
  Harness h;
  h.pc.Type("11");
  EXPECT_THROW(RunPracticeGroups(h.st), ScriptExhausted);
  EXPECT_EQ(h.Text(21, 51, 5), "1, 1,");
  EXPECT_EQ(h.Text(11, 18, 11), "1 = EISH5-V");
  EXPECT_EQ(h.Text(18, 18, 20), "8 = [SOS][KA][KN]):\"");
  EXPECT_EQ(h.Text(19, 18, 39), "9 = Your choices for extra practice....");
  Harness g;
  g.pc.Type("11{Enter}");
  EXPECT_THROW(RunPracticeGroups(g.st), ScriptExhausted);
  EXPECT_EQ(g.Text(4, 21, 35), "GROUP PRACTICE - ( EISH5-VEISH5-V )");
  EXPECT_EQ(g.Text(5, 19, 40), "WPM =  30  : Tone =  550  : Video =  OFF");
}

TEST(PracticeGroups, SetEightStaysSixteenCharactersAndEscLeaves) {
  Harness h;
  for (int i = 0; i < 3; ++i) {
    h.pc.Type("{Esc}");
    RunPracticeGroups(h.st);
  }
  EXPECT_EQ(h.st.PracticeGroupSets[8], "[SOS][KA][KN]):\"");
}

TEST(PracticeGroups, OtherKeysDropTheSelectionAndNineAsksForTheLearnersSet) {
  Harness h;
  h.pc.Type("12x{Enter}9qrs{Enter}");
  EXPECT_THROW(RunPracticeGroups(h.st), ScriptExhausted);
  EXPECT_EQ(h.Text(21, 51, 3), "   ");  // nothing chosen after the redraw
  EXPECT_EQ(h.Text(19, 18, 7), "9 = QRS");
  EXPECT_EQ(h.Text(19, 25, 5), "     ");
  h.pc.Type("e");
  EXPECT_THROW(RunPracticeGroups(h.st), ScriptExhausted);
  EXPECT_EQ(h.Text(21, 10, 14), "Type your sele");
}

TEST(PracticeGroups, SingleSymbolsAreCopiedOneByOneWithoutTheSpacesQuestion) {
  Harness h;
  // Set 2, no changes, ENTER for single symbols, the QuickKeys message, then
  // Esc as the first answer and Esc at the end.
  h.pc.Type("2{Enter}n{Enter}k{Wait 5}{Esc}{Esc}");
  RunPracticeGroups(h.st);
  EXPECT_EQ(h.Text(6, 19, 40), "Sending in groups of single symbols. . .");
  EXPECT_EQ(h.Text(22, 10, 9), "Score = 0");
  EXPECT_FALSE(h.pc.Tones().empty());
}

TEST(PracticeGroupByGroup, SpacedGroupsAreComparedAndRepeatsCountCharacters) {
  Harness h;
  int length = 5;
  // Sending empties the keyboard queue first: each key waits for its group.
  h.pc.Type("{Wait 5}{Bksp}{Wait 5}abcdx{Enter}");
  EXPECT_THROW(PracticeGroupByGroup(h.st, "A B C D E F G H I J", length, "I"), ScriptExhausted);
  EXPECT_EQ(length, 10);
  EXPECT_EQ(h.Text(10, 10, 27), "This was sent:-  A B C D E ");
  EXPECT_EQ(h.Text(12, 34, 9), "A B C D X");
  EXPECT_EQ(h.Attr(12, 42), Harness::A(h.st.ColourScheme.HighlightForeground,
                                       h.st.ColourScheme.HighlightBackground));
  EXPECT_EQ(h.Attr(12, 40), Harness::A(7, 9));
  EXPECT_EQ(h.Text(21, 10, 64), "Out of 19 symbols sent, 8 were correct first time, 1 were wrong.");
  EXPECT_EQ(h.Text(22, 10, 51), "Score = 42 % correct, with 10 requests for repeats.");
  // No answer to the next group: its summary keeps the counts of the last
  // compared group, with this group's repeats.
  int again = 5;
  Harness g;
  g.pc.Type("{Wait 5}abcdx{Enter}k{Wait 5}{Esc}{Esc}");
  PracticeGroupByGroup(g.st, "A B C D E F G H I J", again, "I");
  EXPECT_EQ(g.Text(21, 10, 63), "Out of 9 symbols sent, 8 were correct first time, 1 were wrong.");
}

TEST(PracticeGroupByGroup, FirstGroupRepeatAddsItsLength) {
  Harness h;
  int length = 5;
  h.pc.Type("{Wait 5}{Enter}{Wait 5}{Esc}");
  EXPECT_THROW(PracticeGroupByGroup(h.st, "ABCDEFGHIJKL", length, "N"), ScriptExhausted);
  EXPECT_EQ(h.Text(22, 10, 50), "Score = 0 % correct, with 5 requests for repeats. ");
}

TEST(TypeAndListen, IndividualProsignAndBlank) {
  Harness h;
  h.pc.Type("ni");                  // no changes; individual letters
  h.pc.Type("[ar]{Wait 1}");        // [AR] in brackets
  h.pc.Type("e{Wait 1} ");          // E, then a blank that only moves the echo
  h.pc.Type("[kn{Enter}{Wait 1}");  // [KN], ENTER in place of the closing bracket
  h.pc.Type("{Esc}");
  RunTypeAndListen(h.st);
  EXPECT_EQ(h.Text(12, 10, 10), "[AR]E [KN]");
  // [AR] is one symbol: .-.-.
  std::vector<double> tones;
  for (const auto& t : h.pc.Tones()) {
    if (t.frequency == 550) tones.push_back(t.ticks);
  }
  ASSERT_GE(tones.size(), 5U);
  const double dit = 3095.0 / 180.0 / 30.0;
  const double expected[5] = {1, 3, 1, 3, 1};
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(tones[static_cast<size_t>(i)], expected[i] * dit, 1e-5);
}

TEST(TypeAndListen, IndividualEchoStartsAgainWhenItReachesTheHintRows) {
  Harness h;
  std::string keys = "ni";
  for (int i = 0; i < 61 * 13; ++i) keys += "e{Wait 1}";
  h.pc.Type(keys + "{Esc}");
  RunTypeAndListen(h.st);
  EXPECT_EQ(h.Text(12, 10, 3), "EEE");
  EXPECT_EQ(h.Row(24), std::string(80, ' '));
  EXPECT_EQ(h.Text(25, 10, 3), HintText(hint::kTypeYourChoice).substr(0, 3));
}

TEST(TypeAndListen, NewGroupIsStoredAndPlayedAsOneText) {
  Harness h;
  h.pc.Type("ng");                          // no changes; groups
  h.pc.Type("cq {Enter}de{Enter}{Enter}");  // two lines, the first ending in a blank; ENTER alone
  h.pc.Type("cn");                          // continuous, without spaces
  h.pc.Type(" {Wait 10}{Esc}");             // ready; Esc after playing
  RunTypeAndListen(h.st);
  EXPECT_EQ(h.Read("GROUP.DAT"), "cq \r\nde\r\n");
  EXPECT_EQ(h.Text(9, 10, 5), "CQ DE");

  Harness next;
  next.Put("GROUP.DAT", "ab\r\ncd\r\n");
  next.pc.Type("ng");
  EXPECT_THROW(RunTypeAndListen(next.st), ScriptExhausted);
  EXPECT_EQ(next.Text(10, 10, 2), "ab");
  EXPECT_EQ(next.Text(11, 10, 2), "cd");
  EXPECT_EQ(next.Text(25, 10, 21), " Press <R> to retype,");
}

// The last group is shown whole: a line longer than a row goes on in the rows
// below, and more rows than the screen has are shown page by page.
TEST(TypeAndListen, LastGroupIsShownWhole) {
  std::string longLine;
  for (int i = 0; i < 150; ++i) longLine += static_cast<char>('a' + i % 26);
  std::string group = longLine + "\r\n";
  for (int i = 0; i < 11; ++i) group += "line" + std::to_string(i) + "\r\n";
  Harness h;
  h.Put("GROUP.DAT", group);
  h.pc.Type("ng");
  EXPECT_THROW(RunTypeAndListen(h.st), ScriptExhausted);
  EXPECT_EQ(h.Text(10, 10, 71), longLine.substr(0, 71));
  EXPECT_EQ(h.Text(11, 10, 71), longLine.substr(71, 71));
  EXPECT_EQ(h.Text(12, 10, 9), longLine.substr(142) + " ");
  EXPECT_EQ(h.Text(13, 10, 5), "line0");
  EXPECT_EQ(h.Text(22, 10, 5), "line9");
  EXPECT_EQ(h.Text(25, 10, 15), " More to come. ");
  Harness next;  // the next page, then the question
  next.Put("GROUP.DAT", group);
  next.pc.Type("ngk");
  EXPECT_THROW(RunTypeAndListen(next.st), ScriptExhausted);
  EXPECT_EQ(next.Text(10, 10, 6), "line10");
  EXPECT_EQ(next.Text(25, 10, 21), " Press <R> to retype,");
}

TEST(TypeAndListen, EmptyGroupIsNotAccepted) {
  Harness h;
  h.pc.Type("ng{Enter}");
  EXPECT_THROW(RunTypeAndListen(h.st), ScriptExhausted);
  EXPECT_EQ(h.Text(25, 10, 20), " When complete, pres");
}

class FilePracticeTest : public ::testing::Test {
 protected:
  Harness h;
  void SetUp() override { h.Put("TWO.MOR", "ab\ncd\n"); }
};

TEST_F(FilePracticeTest, ListenSendsTheJoinedCapitalsWithoutATrailingBlank) {
  h.st.FilePracticeMode = FilePracticeMode::Listen;
  h.pc.Type("{Enter} {Wait 10}n");
  RunFilePractice(h.st);
  EXPECT_EQ(h.Text(9, 10, 6), "AB CD ");
  EXPECT_EQ(h.st.FilePracticeMode, FilePracticeMode::Practice);
  // A B blank C D: the last tone is the symbol gap after D, no word gap.
  EXPECT_EQ(h.pc.Tones().back().frequency, 32767);
  EXPECT_NEAR(h.pc.Tones().back().ticks, 2 * 3095.0 / 180.0 / 30.0, 1e-5);
}

TEST_F(FilePracticeTest, PracticeShowsTheTextAndEscEndsWithTheScore) {
  h.pc.Type("{Enter}y  nk{Wait 2}{Esc}n");
  RunFilePractice(h.st);
  EXPECT_EQ(h.Text(21, 10, 6), "Out of");
}

TEST_F(FilePracticeTest, MissingFileAndRejectedNames) {
  h.pc.Type("tnofile{Enter}n");
  EXPECT_THROW(RunFilePractice(h.st), ScriptExhausted);
  EXPECT_EQ(h.Text(25, 10, 18), " File not found, p");
  Harness whole;
  whole.pc.Type("tnofile{Enter}n n");  // the message, then no more practice
  RunFilePractice(whole.st);
  EXPECT_EQ(whole.st.ErrorClass, ErrorClass::None);
  EXPECT_TRUE(whole.pc.Tones().empty());

  // For practice a rejected name brings the chooser back; Esc then leaves.
  Harness practice;
  practice.Put("A-B.MOR", "ab\n");
  practice.pc.Type("ta-b{Enter}k{Esc}");
  RunFilePractice(practice.st);
  EXPECT_TRUE(practice.pc.Tones().empty());
}

// A listener's name is opened even when the rules reject it, as long as it
// stays in the folder; what cannot be opened is told, then the closing prompt.
TEST_F(FilePracticeTest, ListenOpensARejectedNameThatStaysInTheFolder) {
  struct Case {
    const char* keys;  // the message of the rules is acknowledged with k
    const char* row25;
    bool sent;
  };
  const Case cases[] = {
      {"ta-b{Enter}k {Wait 10}n", "", true},
      {"tx-y{Enter}k", " File not found, p", false},
      {"t../../etc/passwd{Enter}k", " Bad Filename. P", false},
      {"t../TWO{Enter}k", " Bad Filename. P", false},
  };
  for (const Case& c : cases) {
    Harness listen;
    listen.Put("A-B.MOR", "ab\n");
    listen.st.FilePracticeMode = FilePracticeMode::Listen;
    listen.pc.Type(c.keys);
    if (c.sent) {
      RunFilePractice(listen.st);
      EXPECT_EQ(listen.Text(9, 10, 3), "AB ") << c.keys;
      EXPECT_EQ(listen.st.FilePracticeMode, FilePracticeMode::Practice);
    } else {
      EXPECT_THROW(RunFilePractice(listen.st), ScriptExhausted) << c.keys;
      EXPECT_EQ(listen.Text(25, 10, 16), std::string(c.row25).substr(0, 16)) << c.keys;
    }
    EXPECT_EQ(listen.pc.Tones().empty(), !c.sent) << c.keys;
  }
}

TEST_F(FilePracticeTest, LongFileShownWithYesIsPaged) {
  std::string text;
  for (int i = 0; i < 30; ++i) text += "line " + std::to_string(i) + "\n";
  h.Put("LONG.MOR", text);
  h.pc.Type("{Enter}y");
  EXPECT_THROW(RunFilePractice(h.st), ScriptExhausted);
  EXPECT_EQ(h.Text(25, 10, 15), " More to come. ");
  EXPECT_EQ(h.Text(20, 10, 7), "line 13");
  EXPECT_EQ(h.Row(23), std::string(80, ' '));
}

}  // namespace
}  // namespace keylark
