// The headless PC with its tones sent to an audio output as well, and a
// program state set up as at start-up, for the benchmarks that play the
// program's own sending.
#pragma once

#include <string>

#include "screen/audio.h"
#include "screen/headless.h"
#include "settings/setup.h"
#include "shell/frame.h"
#include "shell/main_program.h"

namespace keylark {

class SoundPlatform : public HeadlessPlatform {
 public:
  explicit SoundPlatform(AudioOutput& audio) : audio_(audio) {}
  void PlayTone(double frequency, double ticks) override {
    HeadlessPlatform::PlayTone(frequency, ticks);
    audio_.PlayTone(frequency, ticks / kTicksPerSecond, [] { return false; });
  }

 private:
  AudioOutput& audio_;
};

inline void SetUpSending(ProgramState& st, int wpm, int calibration, int frequency) {
  BuildTables(st);
  std::string scheme = "COL";
  ApplyColourScheme(st, scheme);
  st.Settings.WordsPerMinute = wpm;
  st.Settings.CalibrationSeconds = calibration;
  st.Settings.ToneFrequency = frequency;
  RecomputeTiming(st);
}

}  // namespace keylark
