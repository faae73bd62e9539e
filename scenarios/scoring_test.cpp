// Scores count only what matches, in every mode that scores: a learner who
// types more than was sent, or less, must not gain by it.
#include "morse/sender.h"
#include "practice/practice.h"
#include "scenarios/support.h"
#include "services/review.h"

namespace keylark {
namespace {

using testing::Harness;

struct Scored {
  const char* sent;
  const char* answer;  // keys
  const char* out;     // the first summary row from "Out of"
  const char* score;   // the second
};

// Group practice compares the answer with the group position by position:
// every typed symbol beyond the group is wrong, and none of the group's
// symbols counts twice.
TEST(Scoring, GroupPracticeCountsEachTypedSymbolAgainstItsPlaceInTheGroup) {
  const Scored cases[] = {
      {"E5S", "e5s", "Out of 3 symbols sent, 3 were correct first time, 0 were wrong.",
       "Score = 100 % correct"},
      {"E5S", "eeeee", "Out of 5 symbols sent, 1 were correct first time, 4 were wrong.",
       "Score = 20 % correct"},
      {"E5S", "e5se", "Out of 4 symbols sent, 3 were correct first time, 1 were wrong.",
       "Score = 75 % correct"},
      {"E5S", "exs", "Out of 3 symbols sent, 2 were correct first time, 1 were wrong.",
       "Score = 66 % correct"},
      {"E5S", "e5", "Out of 2 symbols sent, 2 were correct first time, 0 were wrong.",
       "Score = 100 % correct"},
      // A missing first symbol shifts the rest: nothing is realigned.
      {"E5S", "5s", "Out of 2 symbols sent, 0 were correct first time, 2 were wrong.",
       "Score = 0 % correct"},
  };
  for (const Scored& c : cases) {
    SCOPED_TRACE(std::string(c.sent) + " answered " + c.answer);
    Harness h;
    int length = 3;
    h.pc.Type(std::string("{Wait 5}") + c.answer + "{Enter}");
    EXPECT_THROW(PracticeGroupByGroup(h.st, std::string(c.sent) + "TTT", length, "N"),
                 ScriptExhausted);
    const std::string out = c.out;
    const std::string score = c.score;
    EXPECT_EQ(h.Text(21, 10, static_cast<int>(out.size())), out);
    EXPECT_EQ(h.Text(22, 10, static_cast<int>(score.size()) + 1), score + " ");
  }
}

// Copying symbol by symbol: one answer per symbol sent; a key typed after the
// last symbol, or a symbol never answered, scores nothing.
TEST(Scoring, PausedCopyCountsOneAnswerPerSymbolSent) {
  struct Case {
    const char* sent;
    const char* keys;
    float correct;
    int wrong;
    int repeats;
  };
  const Case cases[] = {
      {"EA", "{Wait 0.5}e{Wait 0.5}a", 2, 0, 0},
      {"EA", "{Wait 0.5}x{Wait 0.5}e{Wait 0.5}a", 2, 1, 0},
      {"EA", "{Wait 0.5}e{Wait 0.5}{Bksp}{Wait 0.5}a", 2, 0, 1},
      {"EA", "{Wait 0.5}e{Wait 0.5}a{Wait 0.5}a", 2, 0, 0},  // beyond the text
      {"EA", "{Wait 0.5}e{Wait 0.5}{Esc}", 1, 0, 0},         // A is never answered
      {"EA", "{Wait 0.5}a{Wait 0.5}e{Wait 0.5}a", 2, 1, 0},  // no realigning
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sent) + " answered " + c.keys);
    Harness h;
    h.pc.Type(c.keys);
    SendMode mode = SendMode::PausedCopy;
    SendMorseText(h.st, c.sent, mode);
    EXPECT_EQ(h.st.CorrectCount, c.correct);
    EXPECT_EQ(h.st.WrongCount, c.wrong);
    EXPECT_EQ(h.st.RepeatCount, c.repeats);
  }
}

// A test's review scores every place of the text sent once: missing symbols
// are wrong, symbols typed beyond the text are not scored at all.
TEST(Scoring, TheReviewScoresEachPlaceOfTheTestTextOnce) {
  struct Case {
    const char* sent;
    const char* answer;
    const char* score;
    const char* errors;
  };
  const Case cases[] = {
      {"E5S", "E5S", "Score: 100.0%", "Errors: 0 out of 3 symbols."},
      {"E5S", "EEEEE", "Score:  33.3%", "Errors: 2 out of 3 symbols."},
      {"E5S", "E5SSS", "Score: 100.0%", "Errors: 0 out of 3 symbols."},
      {"E5S", "E5", "Score:  66.7%", "Errors: 1 out of 3 symbols."},
      {"E5S", "5S", "Score:   0.0%", "Errors: 3 out of 3 symbols."},
      {"E5S", "", "Score:   0.0%", "Errors: 3 out of 3 symbols."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sent) + " answered " + c.answer);
    Harness h;
    TestRecord record;
    record.candidate = "Jo";
    record.wordsPerMinute = 12;
    record.testText = c.sent;
    record.answer = c.answer;
    h.pc.Type("r");
    std::string name;
    EXPECT_THROW(ReviewTestResults(h.st, name, record), ScriptExhausted);
    const std::string score = c.score;
    const std::string errors = c.errors;
    EXPECT_EQ(h.Text(11, 15, static_cast<int>(score.size())), score);
    EXPECT_EQ(h.Text(13, 15, static_cast<int>(errors.size())), errors);
  }
}

}  // namespace
}  // namespace keylark
