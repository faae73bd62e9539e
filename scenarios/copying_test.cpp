// Copying symbol by symbol: the score, the error tone and the keys typed while
// a symbol sounds.
#include <memory>

#include "scenarios/support.h"

namespace keylark {
namespace {

using testing::Harness;

// Files > Practice on `file`, not shown, no changes, past the QuickKeys message;
// the keys after it are held back until the sending has begun.
std::string PracticeKeys(const std::string& answers) {
  return "xfc{Enter}nnk{Wait 1}" + answers;
}

TEST(Copying, PracticeFromAFileScoresNothingAnsweredAsNothing) {
  struct Run {
    const char* what;
    const char* file;
    const char* answers;
  };
  const Run runs[] = {
      {"Esc at the first answer", "CQ CQ\r\n", "{Esc}"},
      {"an empty file", "", ""},
  };
  for (const Run& run : runs) {
    SCOPED_TRACE(run.what);
    Harness h{Harness::kFresh};
    h.Put("ONE.MOR", run.file);
    h.pc.Type(PracticeKeys(run.answers));
    EXPECT_THROW(MainProgram(h.st), ScriptExhausted);  // at "Practice some more?"
    EXPECT_EQ(h.Text(21, 10, 68),
              "Out of 0 symbols sent, 0 were correct first time, 0 were wrong.     ");
    EXPECT_EQ(h.Text(22, 10, 22), "Score = 0 % correct   ");
  }
}

TEST(Copying, TheErrorToneIsFollowedByASymbolGapBeforeTheSymbolIsSentAgain) {
  Harness h{Harness::kFresh};
  h.Put("ONE.MOR", "H\r\n");
  h.pc.Type(PracticeKeys("x{Wait 1}h"));  // wrong, then right
  EXPECT_THROW(MainProgram(h.st), ScriptExhausted);
  const auto& tones = h.pc.Tones();
  const double dit = 3095.0 / 180.0 / 30.0;
  size_t error = 0;
  while (error < tones.size() && tones[error].frequency != 200) ++error;
  ASSERT_LT(error, tones.size());
  EXPECT_NEAR(tones[error].ticks, 12 * dit, 1e-4);
  double silence = 0;
  size_t next = error + 1;
  for (; next < tones.size() && tones[next].frequency == kSilentFrequency; ++next) {
    silence += tones[next].ticks;
  }
  ASSERT_LT(next, tones.size());
  EXPECT_EQ(tones[next].frequency, 550);  // H again
  EXPECT_GE(silence, 3 * dit - 1e-6);
}

TEST(Copying, KeysTypedWhileASymbolSoundsInPausedCopyAreNeverWrittenAtAStrayPlace) {
  // 0 is five dahs; Z is typed while the second sounds. It is dropped, as a
  // key waiting when the answer is asked for is: the screen at the answer is
  // the same with and without it, and the answer after it counts.
  auto run = [](const std::string& duringSymbol, const std::string& answer) {
    auto h = std::make_unique<Harness>(Harness::kFresh);
    h->Put("ONE.MOR", "0\r\n");
    h->pc.Type("xfc{Enter}nnk{Wait 0.15}" + duringSymbol + "{Wait 2}" + answer);
    EXPECT_THROW(MainProgram(h->st), ScriptExhausted);
    return h;
  };
  auto with = run("Z", "");
  auto without = run("", "");
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(with->Row(row), without->Row(row)) << row;
  auto answered = run("Z", "0");
  EXPECT_EQ(answered->st.CorrectCount, 1);
  EXPECT_EQ(answered->Text(9, 10, 1), "0");
  EXPECT_EQ(answered->st.AnswerText, "");
}

}  // namespace
}  // namespace keylark
