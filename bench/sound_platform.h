// The headless PC with its tones sent to an audio output as well, and a
// program state set up as at start-up, for the benchmarks that play the
// program's own sending.
#pragma once

#include <string>

#include "core/frame.h"
#include "platform/headless/audio_headless.h"
#include "platform/sound/audio.h"
#include "settings/setup.h"
#include "shell/main_program.h"

namespace keylark {

using SoundPlatform = AudioHeadlessPlatform;

inline void SetUpSending(ProgramState& st, int wpm, int calibration, int frequency) {
  BuildTables(st);
  std::string scheme = "COL";
  ApplyColourScheme(st, scheme);
  st.Settings.ToneFrequency = frequency;
  st.Settings.SetCalibrationSeconds(calibration);
  st.Settings.SetWordsPerMinute(wpm);
}

}  // namespace keylark
