// The dit length always follows the speed and the calibration shown, on every
// path that changes either.
#include "scenarios/support.h"

namespace keylark {
namespace {

using testing::Harness;

constexpr const char* kSettings12At200 = " 12  550  0 COL\r\n 200  15.475 OFF\r\n";

// A result file saved at `wpm` words per minute, protected by Ann.
std::string ResultAt(int wpm) {
  return "\"Jo\",\"Ann\",\"12-12-2026\",\"10:00:00\"," + std::to_string(wpm) +
         ",60,\"EEEEE \",\"EEEEE\"\r\n";
}

constexpr const char* kEnrolAnn = "enAnn{Enter}pw{Enter}pw{Enter}";

struct SpeedPath {
  const char* what;
  const char* settingsFile;  // MORSE.DTA before start-up, or null
  const char* resultFile;    // R.MRR, or null
  std::string keys;          // after the title screen; the program ends through Quit
  int wordsPerMinute;
  int calibrationSeconds;
};

TEST(Timing, EveryPathThatSetsTheSpeedOrCalibrationRecomputesTheDitLength) {
  const SpeedPath paths[] = {
      {"start-up reads the settings file", kSettings12At200, nullptr, "qq", 12, 200},
      {"setup, speed line", nullptr, nullptr, "sw15{Up}{Enter}qq", 15, 180},
      {"setup, calibration line", nullptr, nullptr, "ss250{Down}{Enter}qq", 30, 250},
      {"setup, defaults on the accept line", kSettings12At200, nullptr, "sw{Up}d{Enter}qq", 30,
       180},
      {"temporary changes before a test", nullptr, nullptr, "try9{Enter}{Up}{Enter}{Esc}qq", 9,
       180},
      {"the Canadian test", nullptr, nullptr,
       "tcn{Esc}n{Enter}{Enter}{Wait 400}{Enter}{Esc}{Esc}{Esc}{Esc}qq", 12, 180},
      {"Auto Speed, taken for one test", nullptr, nullptr,
       "trnJo{Enter}o1{Enter}y{Enter}{Enter}{Wait 5}{Enter}{Esc}{Esc}{Esc}{Esc}qq", 30, 180},
      {"a result file opened by its examiner", nullptr, "R",
       std::string(kEnrolAnn) + "fe{Enter}pw{Enter}{Esc}yqq", 12, 180},
      {"a result file opened, the system left secured", nullptr, "R",
       std::string(kEnrolAnn) + "fe{Enter}pw{Enter}{Esc}nqq", 12, 180},
  };
  for (const SpeedPath& path : paths) {
    SCOPED_TRACE(path.what);
    Harness h{Harness::kFresh};
    if (path.settingsFile != nullptr) h.Put("MORSE.DTA", path.settingsFile);
    if (path.resultFile != nullptr) h.Put(std::string(path.resultFile) + ".MRR", ResultAt(12));
    h.RunProgram("x" + path.keys);
    EXPECT_EQ(h.pc.KeysLeft(), 0U);
    const Settings& s = h.st.Settings;
    EXPECT_EQ(s.WordsPerMinute, path.wordsPerMinute);
    EXPECT_EQ(s.CalibrationSeconds, path.calibrationSeconds);
    EXPECT_TRUE(s.TimingMatches()) << s.ElementTicks;
    EXPECT_FLOAT_EQ(s.ElementTicks, 3095.0F / static_cast<float>(path.calibrationSeconds) /
                                        static_cast<float>(path.wordsPerMinute));
  }
}

TEST(Timing, ATestAfterAResultFileIsSentAtTheSpeedItShows) {
  Harness h{Harness::kFresh};
  h.Put("R.MRR", ResultAt(12));
  h.pc.Type("x");
  h.pc.Type(kEnrolAnn);
  h.pc.Type("fe{Enter}pw{Enter}{Esc}n");              // Files > Exam Files, reviewed, left secured
  h.pc.Type("trnJo{Enter}o1{Enter}n{Enter}{Enter}");  // Tests > Random, one group, sent
  EXPECT_THROW(MainProgram(h.st), ScriptExhausted);   // waits for the end of the typing
  EXPECT_EQ(h.st.Settings.WordsPerMinute, 12);
  const double dit = 3095.0 / 180.0 / 12.0;
  int elements = 0;
  for (const ToneEvent& t : h.pc.Tones()) {
    if (t.frequency != 550) continue;
    ++elements;
    const bool isDit = std::abs(t.ticks - dit) < 1e-4;
    const bool isDah = std::abs(t.ticks - 3 * dit) < 1e-4;
    EXPECT_TRUE(isDit || isDah) << t.ticks << " ticks, a dit at 12 wpm is " << dit;
  }
  EXPECT_GE(elements, 5);
}

}  // namespace
}  // namespace keylark
