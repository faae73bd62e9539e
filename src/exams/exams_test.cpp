#include "exams/exams.h"

#include <set>

#include "exams/exams.h"
#include "exams/timed_run.h"
#include "scenarios/support.h"
#include "services/test_record.h"

namespace keylark {
namespace {

using testing::Harness;

TEST(RandomGroupText, GroupsOfFiveAndABlankFromTheChosenSymbols) {
  Harness h;
  const std::string one = RandomGroupText(h.st, 1, "O");
  ASSERT_EQ(one.size(), 6U);
  EXPECT_EQ(one[5], ' ');
  struct Case {
    std::string choice;
    std::string allowed;
  };
  const Case cases[] = {{"O", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
                        {"A", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"},
                        {"I", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789?,./-!$=+_*"}};
  for (const auto& c : cases) {
    const std::string text = RandomGroupText(h.st, 300, c.choice);
    ASSERT_EQ(text.size(), 1800U);
    std::set<char> seen;
    for (size_t i = 0; i < text.size(); ++i) {
      if (i % 6 == 5) {
        EXPECT_EQ(text[i], ' ');
        continue;
      }
      EXPECT_NE(c.allowed.find(text[i]), std::string::npos) << c.choice << text[i];
      seen.insert(text[i]);
    }
    EXPECT_GT(seen.size(), c.allowed.size() - 3) << c.choice;
  }
}

TEST(LongBlockText, SixBlocksOfLettersAndDigits) {
  Harness h;
  const std::string text = LongBlockText(h.st);
  ASSERT_EQ(text.size(), 3600U);
  EXPECT_EQ(text[599], ' ');
  EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(text[600])));
  EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(text[1200])));
  EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(text[3594])));
}

TEST(RandomGroupTest, NameConfirmationSetAndCountThenTheTestRuns) {
  Harness h;
  h.st.Settings.VideoText = "ON ";
  h.st.Settings.VideoFlag = 1;
  // No changes; ENTER on an empty name asks to confirm; Esc confirms no name;
  // a wrong set key is asked again; 0 groups asked again; 2 groups; no Auto
  // Speed; Esc at "Twice".
  h.pc.Type("x{Enter}{Esc}qo0{Enter}2{Enter}n{Esc}");
  TestFormat format = TestFormat::Standard;
  RunRandomGroupTest(h.st, format);
  EXPECT_EQ(h.st.CandidateName, "");
  EXPECT_EQ(h.st.Settings.VideoFlag, 0);
  EXPECT_EQ(h.st.Settings.VideoText, "OFF");
  EXPECT_TRUE(h.pc.Tones().empty());
  EXPECT_EQ(h.pc.KeysLeft(), 0U);
}

TEST(RandomGroupTest, CanadianFormatRunsAtTwelveWordsPerMinuteWith36Groups) {
  Harness h;
  h.pc.Type("xJo{Enter}");
  TestFormat format = TestFormat::Canadian;
  EXPECT_THROW(RunRandomGroupTest(h.st, format), ScriptExhausted);  // at Auto Speed
  EXPECT_EQ(h.st.Settings.WordsPerMinute, 12);
  EXPECT_FLOAT_EQ(h.st.Settings.ElementTicks, 3095.0F / 180.0F / 12.0F);
  EXPECT_EQ(h.st.CandidateName, "Jo");
  EXPECT_NE(h.Row(10).find(" 36.0 at 12 wpm"), std::string::npos);
}

TEST(RandomGroupTest, WholeTestIsSavedCompletedAndReviewed) {
  Harness h;
  h.pc.Type(
      "x"
      "Jo{Enter}");  // no changes; the candidate's name
  h.pc.Type(
      "o"
      "1{Enter}");                     // letters only, one group
  h.pc.Type("n{Enter}{Enter}");        // no Auto Speed; ENTER twice starts it
  h.pc.Type("{Wait 0.1}ABC{Wait 5}");  // the copy while the group is sent
  h.pc.Type("{Enter}");                // finish typing
  h.pc.Type(
      "{Esc}{Esc}"
      "t1{Enter}");    // edit nothing; save as T1
  h.pc.Type("{Esc}");  // leave the review
  TestFormat format = TestFormat::Standard;
  RunRandomGroupTest(h.st, format);
  TestRecord r;
  ParseRecord(h.Read("T1.MRR"), r);
  EXPECT_EQ(r.candidate, "Jo");
  EXPECT_EQ(r.wordsPerMinute, 30);
  EXPECT_EQ(r.testText.size(), 6U);
  EXPECT_EQ(r.answer, "ABC");
  EXPECT_GT(r.elapsedSeconds, 1.0F);
}

TEST(ExamFromFile, LinesJoinedInCapitalsAndTheVideoSettingComesBack) {
  Harness h;
  h.Put("EXAM.MOR", "one\ntwo\nthree\n");
  h.st.Settings.VideoFlag = 1;
  h.st.Settings.VideoText = "ON";
  // Choose, no changes, no spaces, then at Auto Speed the script ends.
  h.pc.Type("{Enter}xx");
  EXPECT_THROW(RunExamFromFile(h.st), ScriptExhausted);
  EXPECT_NE(h.Row(10).find("  2.2 at"), std::string::npos);  // 13 characters / 6
  Harness e;
  e.st.Settings.VideoFlag = 1;
  e.pc.Type("{Esc}");
  RunExamFromFile(e.st);
  EXPECT_EQ(e.st.Settings.VideoFlag, 1);
  EXPECT_EQ(e.st.Settings.VideoText, "ON ");
}

TEST(ExamFromFile, MissingFileIsReported) {
  Harness h;
  h.pc.Type("tnone{Enter}");
  EXPECT_THROW(RunExamFromFile(h.st), ScriptExhausted);
  EXPECT_EQ(h.Text(8, 10, 19), "NONE.MOR not found.");
}

// The start of a random group test of `groups` groups for Jo, under way.
void StartRandomTest(Harness& h, const std::string& groups) {
  h.pc.Type("xJo{Enter}o" + groups + "{Enter}n{Enter}{Enter}");
}

// In a secured test Esc and Ctrl-C are keys the candidate may press, but no
// control key becomes part of the copy, its result file or its printout.
TEST(RandomGroupTest, ControlKeysInASecuredTestNeverEnterTheAnswer) {
  Harness h;
  h.st.SystemSecured = 1;
  StartRandomTest(h, "1");
  h.pc.Type("{Wait 0.1}A{Esc}B\x01{Ctrl-C}C{Wait 5}");
  // Finished; the editor's Esc asks for the examiner's password, and there
  // the script ends.
  h.pc.Type("{Enter}{Esc}");
  TestFormat format = TestFormat::Standard;
  EXPECT_THROW(RunRandomGroupTest(h.st, format), ScriptExhausted);
  EXPECT_EQ(h.st.AnswerText, "ABC\xae");  // the editor's end mark follows
  EXPECT_EQ(h.Text(6, 10, 4), "ABC\xae");
  TestRecord r;
  ParseRecord(h.Read(kTestJournalName), r);
  EXPECT_EQ(r.answer, "ABC");
}

// Ended in the middle (here by Ctrl-C), the test leaves the answers typed so
// far in a result file of its own, named by the reason the program ends with.
TEST(RandomGroupTest, ATestEndedInTheMiddleKeepsItsAnswers) {
  Harness h;
  h.Put("TEST0001.MRR", "taken");
  StartRandomTest(h, "1");
  h.pc.Type("{Wait 0.1}AB\bC{Wait 0.5}{Ctrl-C}");
  TestFormat format = TestFormat::Standard;
  try {
    RunRandomGroupTest(h.st, format);
    FAIL() << "the program did not end";
  } catch (const EndProgram& end) {
    EXPECT_EQ(end.Code(), 130);
    EXPECT_EQ(end.Reason(), "the answers of the test under way are kept in TEST0002.MRR");
  }
  TestRecord r;
  ParseRecord(h.Read("TEST0002.MRR"), r);
  EXPECT_EQ(r.candidate, "Jo");
  EXPECT_EQ(r.protector, "Unknown");
  EXPECT_EQ(r.wordsPerMinute, 30);
  EXPECT_EQ(r.testText.size(), 6U);
  EXPECT_EQ(r.answer, "AC");
  EXPECT_GT(r.elapsedSeconds, 0.5F);
  EXPECT_LT(r.elapsedSeconds, 2.0F);
  EXPECT_FALSE(h.Exists(kTestJournalName));
}

// While the test runs its journal follows the answers; a program killed now
// would leave it, and the next start keeps it as a result file.
TEST(RandomGroupTest, TheJournalFollowsTheAnswersWhileTheTestRuns) {
  Harness h;
  StartRandomTest(h, "20");
  h.pc.Type("{Wait 0.1}AB{Wait 1}C");
  TestFormat format = TestFormat::Standard;
  // The script ends while the candidate is still to finish the typing.
  EXPECT_THROW(RunRandomGroupTest(h.st, format), ScriptExhausted);
  ASSERT_TRUE(h.Exists(kTestJournalName));
  const std::string journal = h.Read(kTestJournalName);
  TestRecord r;
  ParseRecord(journal, r);
  EXPECT_EQ(r.candidate, "Jo");
  EXPECT_EQ(r.testText.size(), 120U);
  EXPECT_EQ(r.answer, "ABC");
  EXPECT_EQ(RecoverTestJournal(h.pc.Files()), "TEST0001.MRR");
  EXPECT_EQ(h.Read("TEST0001.MRR"), journal);
  EXPECT_FALSE(h.Exists(kTestJournalName));
  EXPECT_EQ(RecoverTestJournal(h.pc.Files()), "");
}

}  // namespace
}  // namespace keylark
