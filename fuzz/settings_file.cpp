// MORSE.DTA, the settings file: whatever it holds, the settings come out in
// range, what is written from them reads back the same, and the set-up screen
// opens on them.
#include "fuzz/fuzz_support.h"
#include "settings/setup.h"

using namespace keylark;

namespace {

// Speed 5 to 40, tone 300 to 999, video flag 0 or 1, scheme COL or BW, calibration 100 to 300; the
// video text may be "ON" with or without a trailing blank.
bool InRange(const Settings& s) {
  return s.WordsPerMinute >= 5 && s.WordsPerMinute <= 40 && s.ToneFrequency >= 300 &&
         s.ToneFrequency <= 999 && (s.VideoFlag == 0 || s.VideoFlag == 1) &&
         (s.SchemeName == "COL" || s.SchemeName == "BW") &&
         (s.VideoText == "OFF" || s.VideoText == "ON" || s.VideoText == "ON ") &&
         s.CalibrationSeconds >= 100 && s.CalibrationSeconds <= 300;
}

// Only these six fields are compared; the dit length is checked on its own through TimingMatches.
bool SameStored(const Settings& a, const Settings& b) {
  return a.WordsPerMinute == b.WordsPerMinute && a.ToneFrequency == b.ToneFrequency &&
         a.VideoFlag == b.VideoFlag && a.SchemeName == b.SchemeName && a.VideoText == b.VideoText &&
         a.CalibrationSeconds == b.CalibrationSeconds;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(fuzz::Bytes(data, size));
  const Settings read = ParseSettings(text);
  fuzz::Check(InRange(read), "settings read from the file are in range");
  fuzz::Check(read.TimingMatches(), "the dit length is the one the speed and calibration give");
  // The written form must be a fixed point: parsing what SettingsFileText makes from the read
  // settings gives them back unchanged.
  fuzz::Check(SameStored(ParseSettings(SettingsFileText(read)), read),
              "settings written and read again are the same");

  fuzz::Session s;
  s.Put(kSettingsFileName, text);
  // One move each way and Esc; whatever the screen did with the file's values, it must still hold
  // settings in range.
  s.pc.Type("{Down}{Up}{Esc}");
  SetupMode mode = SetupMode::Wpm;
  s.Run([&] { SetupScreen(s.st, mode); });
  fuzz::Check(InRange(s.st.Settings), "the set-up screen shows settings in range");
  return 0;
}
