/*
 * Tests the setup screen by scripting keys: each case types keys into h.pc, runs SetupScreen on
 * h.st in a given mode, then checks the settings, the MORSE.DTA text, the screen's text and
 * attributes, or the tones played. The fixture writes the default settings file, and the loops
 * call SetUp again so each case starts from that file. When the scripted keys run out before the
 * screen is left, SetupScreen throws ScriptExhausted, and a test can then look at the state the
 * screen was in.
 */
#include "settings/setup.h"

#include "scenarios/support.h"

namespace keylark {
namespace {

using testing::Harness;

class SetupTest : public ::testing::Test {
 protected:
  Harness h;
  // Writes the file only; the harness and its settings are the same object for every case of a
  // loop.
  void SetUp() override { h.Put("MORSE.DTA", SettingsFileText(Settings{})); }
  // The keys are typed before the screen runs, because SetupScreen reads them from the script as
  // it goes.
  void Screen(SetupMode mode, const std::string& keys) {
    h.pc.Type(keys);
    SetupScreen(h.st, mode);
  }
};

TEST(SettingsFile, DefaultsAreWrittenInNumberFormat) {
  // The defaults: first line speed 30, tone 550, video 0, scheme COL; second line calibration 180,
  // then 17.19444 (3095 / 180), then the video text, each line ended by CR LF.
  EXPECT_EQ(SettingsFileText(Settings{}), " 30  550  0 COL\r\n 180  17.19444 OFF\r\n");
}

TEST_F(SetupTest, SpeedEntry) {
  struct Case {
    const char* keys;
    int wpm;
  };
  // "05" shows that two digits end the entry without Enter, giving 5; 45, 4 and the stray x are
  // refused, so the speed stays at 30.
  const Case cases[] = {{"45", 30}, {"9{Enter}", 9}, {"05", 5}, {"x", 30}, {"4{Enter}", 30}};
  for (const auto& c : cases) {
    SetUp();
    h.pc.Type(c.keys);
    h.pc.Type("{Up}{Enter}");  // Up from the speed line is the accept line
    SetupMode mode = SetupMode::Wpm;
    SetupScreen(h.st, mode);
    EXPECT_EQ(h.st.Settings.WordsPerMinute, c.wpm) << c.keys;
    // The element length follows the speed at the default calibration: for 9 words per minute,
    // 3095 / 180 / 9 = 1.91049.
    EXPECT_FLOAT_EQ(h.st.Settings.ElementTicks, 3095.0F / 180.0F / static_cast<float>(c.wpm));
  }
}

TEST_F(SetupTest, FrequencyEntry) {
  struct Case {
    const char* keys;
    int tone;
    const char* then;  // from the line the entry leaves us on, to accept
  };
  const Case cases[] = {
      {"650", 650, "{Up}{Up}"},        // complete at the third digit
      {"25{Enter}", 550, "{Up}{Up}"},  // 25 refused
      {"700", 700, "{Up}{Up}"},
      {"7{Down}", 550, "{Up}{Up}{Up}"},  // refused, and on to the video line
      {"6x", 550, "{Up}{Up}"},
  };
  for (const auto& c : cases) {
    SetUp();
    h.pc.Type(c.keys);
    // The path back to the accept line depends on where the entry left the cursor, so each case
    // carries its own path.
    h.pc.Type(std::string(c.then) + "{Enter}");
    SetupMode mode = SetupMode::Frequency;
    SetupScreen(h.st, mode);
    EXPECT_EQ(h.st.Settings.ToneFrequency, c.tone) << c.keys;
  }
}

// An arrow that ends a frequency entry moves the line and must not also act,
// with the digits typed, on the line it arrives at.
TEST_F(SetupTest, AnArrowEndingTheFrequencyOnlyMovesTheLine) {
  const char* const cases[] = {"65{Down}{Down}{Down}{Down}{Enter}", "6{Up}{Up}{Enter}"};
  for (const char* keys : cases) {
    SetUp();
    Screen(SetupMode::Frequency, keys);
    // A file equal to the defaults shows that neither the broken entry nor any line passed on the
    // way changed a setting.
    EXPECT_EQ(h.Read("MORSE.DTA"), SettingsFileText(Settings{})) << keys;
    EXPECT_EQ(h.st.Settings.VideoFlag, 0) << keys;
  }
}

TEST_F(SetupTest, CalibrationVideoAndColourLines) {
  // Down from the calibration line reaches the accept line, and Enter takes 150 there, giving 3095
  // / 150 = 20.633 as the speed factor.
  Screen(SetupMode::Calibrate, "150{Down}{Enter}");
  EXPECT_EQ(h.st.Settings.CalibrationSeconds, 150);
  EXPECT_FLOAT_EQ(h.st.Settings.SpeedFactor, 3095.0F / 150.0F);
  // x toggles the video flag, and three Downs reach the accept line through the colour and
  // calibration lines.
  Screen(SetupMode::Video, "x{Down}{Down}{Down}{Enter}");
  EXPECT_EQ(h.st.Settings.VideoFlag, 1);
  EXPECT_EQ(h.st.Settings.VideoText, "ON ");
  h.pc.Type("b");
  SetupMode colour = SetupMode::Colour;
  // The script ends after "b", so the throw leaves the screen mid-way and shows the scheme already
  // applied.
  EXPECT_THROW(SetupScreen(h.st, colour), ScriptExhausted);
  // The scheme switches at once: the banner changes before the screen is left.
  EXPECT_EQ(h.st.Settings.SchemeName, "BW");
  EXPECT_EQ(h.Attr(1, 1), Harness::A(15, 7));
  EXPECT_EQ(h.Attr(9, 62), Harness::A(0, 7));  // current value black on white
}

TEST_F(SetupTest, AcceptWritesTheFileAndTheNextStartReadsIt) {
  // Walks every line in order: 12, then 650 (three digits end it), v toggles video, c switches to
  // BW, 200, then Down to the accept line and Enter.
  Screen(SetupMode::Wpm, "12{Down}650{Down}v{Down}c{Down}200{Down}{Enter}");
  // 15.475 is 3095 / 200; the video text is padded to three characters, "ON ", like "OFF".
  EXPECT_EQ(h.Read("MORSE.DTA"), " 12  650  1 BW\r\n 200  15.475 ON \r\n");
  Harness next;
  next.Put("MORSE.DTA", h.Read("MORSE.DTA"));
  SetupMode mode = SetupMode::Load;
  SetupScreen(next.st, mode);
  EXPECT_EQ(next.st.Settings.WordsPerMinute, 12);
  EXPECT_EQ(next.st.Settings.ToneFrequency, 650);
  EXPECT_EQ(next.st.Settings.VideoFlag, 1);
  EXPECT_EQ(next.st.Settings.SchemeName, "BW");
  EXPECT_EQ(next.st.Settings.CalibrationSeconds, 200);
  // 3095 / 200 / 12 = 1.28958, so the loaded calibration and speed together set the element
  // length.
  EXPECT_FLOAT_EQ(next.st.Settings.ElementTicks, 3095.0F / 200.0F / 12.0F);
}

TEST_F(SetupTest, DefaultsOnTheAcceptLineShowAtOnceButAreWrittenOnlyOnEnter) {
  h.st.Settings.WordsPerMinute = 12;
  h.Put("MORSE.DTA", " 12  650  1 BW\r\n 200  15.475 ON \r\n");
  // Up from the speed line reaches the accept line, where d brings back the defaults; with no
  // Enter the screen is left by the throw.
  h.pc.Type("{Up}d");
  SetupMode mode = SetupMode::Wpm;
  EXPECT_THROW(SetupScreen(h.st, mode), ScriptExhausted);
  EXPECT_EQ(h.Text(6, 62, 2), "30");
  EXPECT_EQ(h.Text(9, 62, 3), "COL");
  // The file still holds 12 and BW, so the defaults shown were never written.
  EXPECT_EQ(h.Read("MORSE.DTA"), " 12  650  1 BW\r\n 200  15.475 ON \r\n");
}

TEST_F(SetupTest, TemporaryChangesNeverTouchTheFile) {
  h.pc.Files().Delete("MORSE.DTA");
  // With the file deleted, any write would make it exist again, so its absence proves that no
  // write happened.
  Screen(SetupMode::Temporary, "9{Enter}{Up}{Enter}");
  EXPECT_EQ(h.st.Settings.WordsPerMinute, 9);
  EXPECT_FALSE(h.Exists("MORSE.DTA"));
  EXPECT_EQ(h.Text(4, 21, 35), "+++++ TEMPORARY SETUP CHANGES +++++");
}

TEST_F(SetupTest, DemoPlaysFourKsAtTheCurrentToneAndSpeed) {
  // On the speed line d plays the demo, where on the accept line it brings back the defaults.
  Screen(SetupMode::Wpm, "d{Up}{Enter}");
  const auto& tones = h.pc.Tones();
  ASSERT_EQ(tones.size(), 24U);
  const double dit = 3095.0 / 180.0 / 30.0;
  // One K is dah, gap, dit, gap, dah, then a longer gap; the lengths are in dits (3, 1, 1, 1, 3,
  // 3) and the gaps are the entries at 32767. Four Ks make 24 entries.
  const double expected[6][2] = {{550, 3}, {32767, 1}, {550, 1}, {32767, 1}, {550, 3}, {32767, 3}};
  for (size_t i = 0; i < tones.size(); ++i) {
    EXPECT_EQ(tones[i].frequency, expected[i % 6][0]) << i;
    EXPECT_NEAR(tones[i].ticks, expected[i % 6][1] * dit, 1e-5) << i;
  }
}

TEST(SettingsLoad, MissingFileIsWrittenWithDefaultsAndDamagedFieldsTakeDefaults) {
  Harness h;
  SetupMode mode = SetupMode::Load;
  SetupScreen(h.st, mode);
  EXPECT_EQ(h.Read("MORSE.DTA"), SettingsFileText(Settings{}));
  Harness bad;
  // 99 and abc are refused, PINK is no scheme, and the missing second line leaves the calibration
  // and the video text at their defaults.
  bad.Put("MORSE.DTA", " 99 abc 0 PINK\r\n");
  SetupMode again = SetupMode::Load;
  SetupScreen(bad.st, again);
  EXPECT_EQ(bad.st.Settings.WordsPerMinute, 30);
  EXPECT_EQ(bad.st.Settings.ToneFrequency, 550);
  EXPECT_EQ(bad.st.Settings.SchemeName, "COL");
  EXPECT_EQ(bad.st.Settings.CalibrationSeconds, 180);
  EXPECT_EQ(bad.st.Settings.VideoText, "OFF");
  EXPECT_EQ(bad.st.ColourScheme.NormalBackground, 9);
}

}  // namespace
}  // namespace keylark
