/*
 * Exercises SendMorseText in each send mode, ShowScoreSummary and the timed test run by scripting
 * keystrokes with waits, then checking the recorded tones, the screen text and attributes, and the
 * counters left in the program state. Tone lengths are turned into dit units with kDit, so timings
 * read as element counts. Several tests let the key script run out on purpose and expect
 * ScriptExhausted, which marks where sending stopped to wait for input.
 */
#include "morse/sender.h"

#include "morse/test_run.h"
#include "scenarios/support.h"

namespace keylark {
namespace {

using testing::Harness;

// Dividing a recorded tone length by this gives its length in dits, so the first tone of the
// letter A, at about 0.573 ticks, reads as 1.
constexpr double kDit = 3095.0 / 180.0 / 30.0;  // 0.573 ticks at the defaults

// Pairs each recorded tone's frequency with its length in dits, keeping the order in which the
// tones were recorded.
std::vector<std::pair<double, double>> Tones(Harness& h) {
  std::vector<std::pair<double, double>> out;
  for (const auto& t : h.pc.Tones()) out.emplace_back(t.frequency, t.ticks / kDit);
  return out;
}

// The size check is an ASSERT so that a list of the wrong length stops the test before the loop
// reads past its end. Lengths are compared within 1e-5 because they come from floating division.
void ExpectTones(Harness& h, const std::vector<std::pair<double, double>>& want) {
  const auto got = Tones(h);
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].first, want[i].first) << i;
    EXPECT_NEAR(got[i].second, want[i].second, 1e-5) << i;
  }
}

TEST(SendMorseText, LetterATiming) {
  Harness h;
  SendMode mode = SendMode::SoundOnly;
  SendMorseText(h.st, "A", mode);
  // A is a dit, a one-dit gap, a dah, a one-dit gap, then 2 more dits of silence, so the letter
  // ends with 1 + 2 = 3 dits of silence. The 32767 entries are those silences.
  ExpectTones(h, {{550, 1}, {32767, 1}, {550, 3}, {32767, 1}, {32767, 2}});
  EXPECT_NEAR(h.pc.Tones()[0].ticks, 0.573, 0.001);
}

TEST(SendMorseText, WordGapIsNineDitsAfterTheLastElement) {
  Harness h;
  SendMode mode = SendMode::GroupSend;
  SendMorseText(h.st, "A B", mode);
  const auto t = Tones(h);
  // A: 4 entries + symbol gap; blank: 4 + 2; then B.
  ASSERT_GE(t.size(), 8U);
  double silence = 0;
  // Entries 3 to 6 are the silences after the dah of A: 1 + 2 to end A, then 4 + 2 for the blank,
  // which totals 9.
  for (size_t i = 3; i < 7; ++i) {
    EXPECT_EQ(t[i].first, 32767);
    silence += t[i].second;
  }
  EXPECT_NEAR(silence, 9, 1e-5);
  EXPECT_EQ(t[7].first, 550);
  EXPECT_NEAR(t[7].second, 3, 1e-5);  // B begins with a dah
}

// Row 21 shows each element as a bar starting at column 10: a dah is 9 columns wide, a dit 3, with
// 3 blank columns between bars. For Q (dah dah dit dah) the bars start at 10, 10 + 9 + 3 = 22, 22
// + 12 = 34 and 34 + 3 + 3 = 40.
TEST(SendMorseText, CodeBarsWithVideoOn) {
  struct Case {
    std::string symbol;
    std::vector<std::pair<int, int>> bars;  // column, width
  };
  const Case cases[] = {
      {"Q", {{10, 9}, {22, 9}, {34, 3}, {40, 9}}},
      {"*", {{10, 3}, {16, 3}, {22, 3}, {28, 9}, {40, 9}, {52, 9}, {64, 3}, {70, 3}, {76, 3}}},
  };
  for (const auto& c : cases) {
    Harness h;
    h.st.Settings.VideoText = "ON ";
    SendMode mode = SendMode::SoundOnly;
    SendMorseText(h.st, c.symbol, mode);
    EXPECT_EQ(h.st.Settings.VideoFlag, 1);
    const uint8_t bar = Harness::A(h.st.ColourScheme.CodeBarForeground, 7);
    int last = 0;
    for (auto [column, width] : c.bars) {
      for (int i = 0; i < width; ++i) EXPECT_EQ(h.Attr(21, column + i), bar) << column + i;
      // The column just past each bar must differ from the bar, so a bar drawn wider than its
      // element also fails.
      EXPECT_NE(h.Attr(21, column + width), bar);
      last = column + width - 1;
    }
    if (c.symbol == "*") {
      // The nine elements of * end on column 78, which is inside an 80-column row.
      EXPECT_EQ(last, 78);
    }
  }
}

TEST(SendMorseText, WithVideoOnKeysWaitInTheQueue) {
  Harness h;
  h.st.Settings.VideoFlag = 1;
  h.pc.Type("{Wait 0.01}xy");
  SendMode mode = SendMode::SoundOnly;
  SendMorseText(h.st, "5", mode);
  // With the video on, keys typed during sending are not read: the wait mark, x and y are all
  // still queued, and no answer is taken.
  EXPECT_EQ(h.pc.KeysLeft(), 3U);  // the wait mark and both keys
  EXPECT_TRUE(h.st.AnswerText.empty());
}

TEST(PausedCopy, EscapeAsFirstAnswerShowsTheEmptySummary) {
  Harness h;
  h.pc.Type("{Wait 0.5}{Esc}");
  SendMode mode = SendMode::PausedCopy;
  SendMorseText(h.st, "ABC", mode);
  // With no symbol answered, the summary counts 0 sent and scores 0 %.
  EXPECT_EQ(h.Text(21, 10, 63), "Out of 0 symbols sent, 0 were correct first time, 0 were wrong.");
  EXPECT_EQ(h.Text(22, 10, 20), "Score = 0 % correct ");
}

TEST(PausedCopy, WrongThenRightScoresFiftyPercentAndSoundsTheErrorTone) {
  Harness h;
  h.pc.Type("{Wait 0.5}x{Wait 0.5}e");
  SendMode mode = SendMode::PausedCopy;
  SendMorseText(h.st, "E", mode);
  // The wrong x and then the right e count one each, so the score is 1 / (1 + 1) = 50 %.
  EXPECT_EQ(h.st.WrongCount, 1);
  EXPECT_EQ(h.st.CorrectCount, 1);
  EXPECT_EQ(h.Text(22, 10, 20), "Score = 50 % correct");
  bool errorTone = false;
  for (const auto& t : h.pc.Tones()) {
    if (t.frequency == 200) {
      errorTone = true;
      // The error tone at 200 lasts 12 dits.
      EXPECT_NEAR(t.ticks, 12 * kDit, 1e-5);
    }
  }
  EXPECT_TRUE(errorTone);
  EXPECT_EQ(h.Text(9, 10, 1), "E");
}

TEST(PausedCopy, BlankAnsweredWithSpaceRemovesTheCueAndProsignsShowInBrackets) {
  Harness h;
  h.pc.Type("{Wait 1}a");           // A
  h.pc.Type("{Wait 1} ");           // the blank, answered with the space bar
  h.pc.Type("{Wait 1}+");           // [AR] by its QuickKey
  h.pc.Type("{Wait 1}[ar{Enter}");  // [AR] in brackets, the closing one left out
  h.pc.Type("{Wait 1}{Bksp}");      // B asked for again
  h.pc.Type("{Wait 1}b");           // B
  SendMode mode = SendMode::PausedCopy;
  // Five symbols are sent, and B is sent once more after Backspace asks for it. The summary counts
  // correct + wrong + repeats = 5 + 0 + 1 = 6 sent and scores 5 / 6 = 83 %.
  SendMorseText(h.st, "A ++B", mode);
  // In the copy row, the blank shows as a space and both forms of the prosign show as [AR].
  EXPECT_EQ(h.Text(9, 10, 11), "A [AR][AR]B");
  EXPECT_EQ(h.st.CorrectCount, 5);
  EXPECT_EQ(h.st.RepeatCount, 1);
  EXPECT_EQ(h.Text(21, 10, 63), "Out of 6 symbols sent, 5 were correct first time, 0 were wrong.");
  EXPECT_EQ(h.Text(22, 10, 50), "Score = 83 % correct, with 1 requests for repeats.");
}

TEST(PausedCopy, BlankSpaceCueStaysUntilTheSpaceBarAnswersIt) {
  Harness h;
  h.pc.Type("{Wait 1}a");
  SendMode mode = SendMode::PausedCopy;
  // The script ends while the blank-space cue waits for the space bar, so the send throws instead
  // of returning.
  EXPECT_THROW(SendMorseText(h.st, "A B", mode), ScriptExhausted);
  EXPECT_EQ(h.Text(21, 10, 32), " BLANK SPACE = PRESS <SPACEBAR> ");
  EXPECT_EQ(h.Attr(21, 10), Harness::A(h.st.ColourScheme.MarkerForeground, 7));
  int sweep = 0;
  for (const auto& t : h.pc.Tones()) sweep += t.frequency >= 400 && t.frequency <= 7000 ? 1 : 0;
  // Tones from 400 to 7000 are counted, and the two tones of A are taken off before the
  // comparison.
  EXPECT_EQ(sweep - 2, 133);  // the sweep, besides the two elements of A

  Harness g;
  g.pc.Type("{Wait 1}a{Wait 1} ");
  SendMode m = SendMode::PausedCopy;
  EXPECT_THROW(SendMorseText(g.st, "A B", m), ScriptExhausted);
  // Once the space bar answers the blank, row 21 is back to 80 blanks and the copy row shows A
  // followed by a space.
  EXPECT_EQ(g.Row(21), std::string(80, ' '));
  EXPECT_EQ(g.Text(9, 10, 3), "A  ");
}

TEST(ShowScoreSummary, NumberFormatOfBothLines) {
  Harness h;
  float correct = 18;
  int wrong = 1;
  int repeats = 1;
  ShowScoreSummary(h.st, correct, wrong, repeats);
  EXPECT_EQ(h.Text(21, 10, 66),
            "Out of 20 symbols sent, 18 were correct first time, 1 were wrong. ");
  EXPECT_EQ(h.Text(22, 10, 51), "Score = 90 % correct, with 1 requests for repeats. ");
  float none = 0;
  int zero = 0;
  ShowScoreSummary(h.st, none, zero, zero);
  // With all counts at zero, the function writes 0.000001 back through its correct-count
  // reference.
  EXPECT_FLOAT_EQ(none, 0.000001F);
}

TEST(ContinuousShow, EchoesEachSymbolAndEscStopsAtTheEndOfTheSymbol) {
  Harness h;
  SendMode mode = SendMode::ContinuousShow;
  h.pc.Type("{Wait 2}{Esc}{Esc}");
  SendMorseText(h.st, std::string(200, 'E'), mode);
  const std::string row = h.Row(9);
  const auto sent = std::count(row.begin(), row.end(), 'E');
  EXPECT_GT(sent, 0);
  // Each E makes three tone entries, like the ending of A, so fewer than 600 entries shows that
  // Esc stopped the 200 E's early.
  EXPECT_LT(h.pc.Tones().size(), 200U * 3);
}

TEST(ContinuousShow, ALongTextWrapsAndRestartsTheCopyAreaWithoutLeavingIt) {
  Harness h;
  SendMode mode = SendMode::ContinuousShow;
  SendMorseText(h.st, std::string(1000, 'T'), mode);
  // Rows 20 to 23 must stay free of T however much the text wraps, while row 9 does receive copy.
  for (int r = 20; r <= 23; ++r) EXPECT_EQ(h.Row(r).find('T'), std::string::npos) << r;
  EXPECT_NE(h.Row(9).find('T'), std::string::npos);
}

TEST(TestRun, AutoSpeedFiguresAndEscapeAtTheStartRestoresTheSpeed) {
  Harness h;
  const std::string text = std::string(600, 'E');
  h.pc.Type("y");
  SendMode mode = SendMode::TestCopy;
  EXPECT_THROW(SendMorseText(h.st, text, mode), ScriptExhausted);  // at "Twice"
  // 100 groups at 30 wpm take 200 ticks; 600 E's are 2400 units of 17.77 a
  // tick: Y sets the dit so that the test takes the 200.
  EXPECT_NEAR(h.st.Settings.ElementTicks, 200 * 17.77 / 2400, 1e-4);
  Harness n;
  n.pc.Type("n");
  SendMode no = SendMode::TestCopy;
  EXPECT_THROW(SendMorseText(n.st, text, no), ScriptExhausted);
  EXPECT_TRUE(n.st.Settings.TimingMatches());  // N keeps the dit
  Harness g;
  g.pc.Type("");
  SendMode m = SendMode::TestCopy;
  EXPECT_THROW(SendMorseText(g.st, text, m), ScriptExhausted);
  // With no key typed the dialog stays up, showing 600 / 6 = 100.0 groups and a required figure of
  // 100 / 30 * 60 = 200.0.
  EXPECT_EQ(g.Text(10, 19, 5), "100.0");
  EXPECT_NE(g.Row(10).find("wpm require :  200.0"), std::string::npos);
  EXPECT_EQ(g.Text(14, 19, 25), "to 30 w.p.m?  <Y>es_<N>o?");

  Harness e;
  const float before = e.st.Settings.ElementTicks;
  e.pc.Type("y{Esc}");
  SendMode escMode = SendMode::TestCopy;
  // Esc at the first ENTER prompt makes the send return normally: the mode stays TestCopy, the
  // speed change made by Y is undone, and nothing is sounded.
  SendMorseText(e.st, text, escMode);
  EXPECT_EQ(escMode, SendMode::TestCopy);
  EXPECT_FLOAT_EQ(e.st.Settings.ElementTicks, before);
  EXPECT_TRUE(e.pc.Tones().empty());
}

TEST(TestRun, SecuredSystemIgnoresEscapeAndTheCopyIsCollectedAndCleaned) {
  Harness h;
  h.st.SystemSecured = 1;
  h.pc.Type("n");                              // no Auto Speed
  // SystemSecured turns Esc into one more ignored key, so only the two ENTERs start the test.
  h.pc.Type("{Esc}{Enter}{Enter}");            // Esc does not leave; ENTER twice starts
  h.pc.Type("{Wait 0.05}AB{Bksp}C {Enter}D");  // the copy while the text is sent
  h.pc.Type("{Wait 30}  {Enter}");             // after the last symbol; ENTER finishes
  SendMode mode = SendMode::TestCopy;
  SendMorseText(h.st, "PARIS PARIS", mode);
  EXPECT_EQ(mode, SendMode::Finished);
  // Backspace takes B out, leaving AC. The Enter typed during the copy stays as a line break,
  // while the final Enter that ends the copy is removed.
  EXPECT_EQ(h.st.AnswerText, "AC\rD ");  // a single blank at the end stays
  EXPECT_GT(h.st.LastTestSeconds, 0);
  // Editing, saving and the review are the test feature's: the engine returns
  // with the copy taken.
  EXPECT_EQ(h.pc.KeysLeft(), 0U);
}

}  // namespace
}  // namespace keylark
