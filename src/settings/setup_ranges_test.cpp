// The range of every number the setup takes, at both ends: the bottom and
// the top are taken, one past either is refused, whether typed on the screen
// or read from the settings file.
#include "scenarios/support.h"
#include "settings/setup.h"

namespace keylark {
namespace {

using testing::Harness;

struct Limit {
  const char* keys;  // the entry, typed on its own line
  int value;         // what the setting holds afterwards
};

struct Line {
  const char* what;
  SetupMode mode;      // opens on the line
  const char* accept;  // from that line to the accept line
  int Settings::*field;
  std::vector<Limit> limits;
};

TEST(SetupRanges, EachLineTakesItsBottomAndTopAndRefusesOnePastEither) {
  const Line lines[] = {
      {"speed",
       SetupMode::Wpm,
       "{Up}",
       &Settings::WordsPerMinute,
       {{"4{Enter}", 30}, {"5{Enter}", 5}, {"05", 5}, {"40", 40}, {"41", 30}, {"99", 30}}},
      {"tone",
       SetupMode::Frequency,
       "{Up}{Up}",
       &Settings::ToneFrequency,
       // 1000 cannot be typed: the entry ends at 100, refused, and the last 0
       // starts an entry of its own.
       {{"299", 550}, {"300", 300}, {"999", 999}, {"1000{Enter}", 550}, {"30{Enter}", 550}}},
      {"calibration",
       SetupMode::Calibrate,
       "{Down}",
       &Settings::CalibrationSeconds,
       {{"99{Enter}", 180}, {"100", 100}, {"300", 300}, {"301", 180}, {"999", 180}}},
  };
  for (const Line& line : lines) {
    for (const Limit& limit : line.limits) {
      SCOPED_TRACE(std::string(line.what) + " typed " + limit.keys);
      Harness h;
      h.Put("MORSE.DTA", SettingsFileText(Settings{}));
      h.pc.Type(std::string(limit.keys) + line.accept + "{Enter}");
      SetupMode mode = line.mode;
      SetupScreen(h.st, mode);
      EXPECT_EQ(h.pc.KeysLeft(), 0U);
      EXPECT_EQ(h.st.Settings.*line.field, limit.value);
      // What the screen took is what the file keeps.
      Harness next;
      next.Put("MORSE.DTA", h.Read("MORSE.DTA"));
      SetupMode load = SetupMode::Load;
      SetupScreen(next.st, load);
      EXPECT_EQ(next.st.Settings.*line.field, limit.value);
    }
  }
}

TEST(SetupRanges, TheSettingsFileIsReadWithinTheSameRanges) {
  struct Case {
    const char* file;
    int wpm;
    int tone;
    int calibration;
  };
  const Case cases[] = {
      {" 5  300  0 COL\r\n 100  30.95 OFF\r\n", 5, 300, 100},
      {" 40  999  0 COL\r\n 300  10.31667 OFF\r\n", 40, 999, 300},
      {" 4  299  0 COL\r\n 99  31.26263 OFF\r\n", 30, 550, 180},
      {" 41  1000  0 COL\r\n 301  10.28239 OFF\r\n", 30, 550, 180},
      {" 0  0  0 COL\r\n 0  0 OFF\r\n", 30, 550, 180},
      {" -5  -550  0 COL\r\n -180  0 OFF\r\n", 30, 550, 180},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Harness h;
    h.Put("MORSE.DTA", c.file);
    SetupMode mode = SetupMode::Load;
    SetupScreen(h.st, mode);
    EXPECT_EQ(h.st.Settings.WordsPerMinute, c.wpm);
    EXPECT_EQ(h.st.Settings.ToneFrequency, c.tone);
    EXPECT_EQ(h.st.Settings.CalibrationSeconds, c.calibration);
    // The dit length always follows from values in range.
    EXPECT_FLOAT_EQ(h.st.Settings.ElementTicks,
                    3095.0F / static_cast<float>(c.calibration) / static_cast<float>(c.wpm));
  }
}

}  // namespace
}  // namespace keylark
