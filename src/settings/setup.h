// The settings: loaded from MORSE.DTA at start-up, changed, demonstrated and
// stored on the setup screen, changed for a session only by the practice and
// test features.
#pragma once

#include <string>

#include "core/program_state.h"

namespace keylark {

inline constexpr const char* kSettingsFileName = "MORSE.DTA";

enum SetupModeValue : int {
  SetupWpm = 0,
  SetupFrequency = 1,
  SetupVideo = 2,
  SetupColour = 3,
  SetupCalibrate = 4,
  SetupDefaults = 9,
  SetupLoad = 19,
  SetupTemporary = 24,
  SetupRecompute = 99,
};

void SetupScreen(ProgramState& st, int& mode);
// Recomputes SpeedFactor and ElementTicks from the speed and calibration.
void RecomputeTiming(ProgramState& st);
// The two lines of MORSE.DTA for the current settings.
std::string SettingsFileText(const Settings& s);
// "WPM = 30 : Tone = 550 : Video = OFF" with the labels a screen uses between
// the values (some screens say " + spaces: Tone = ", some put two blanks after
// "Video =").
std::string SettingsLine(const Settings& s, const std::string& toneLabel = " : Tone = ",
                         const std::string& videoLabel = " : Video = ");
// Plays K four times at the current tone and speed.
void PlaySetupDemo(ProgramState& st);

}  // namespace keylark
