// The settings: loaded from MORSE.DTA at start-up, changed, demonstrated and
// stored on the setup screen, changed for a session only by the practice and
// test features.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "core/program_state.h"

namespace keylark {

inline constexpr const char* kSettingsFileName = "MORSE.DTA";
// Two short lines; anything much longer is not a settings file.
inline constexpr size_t kSettingsFileLimit = size_t{4} << 10;

// The argument of SetupScreen: the line the setup screen opens on (Wpm to
// Calibrate), or what it does instead of opening it.
enum class SetupMode : int {
  Wpm = 0,
  Frequency = 1,
  Video = 2,
  Colour = 3,
  Calibrate = 4,
  Defaults = 9,    // the default settings, no screen
  Load = 19,       // read MORSE.DTA at start-up, no screen
  Temporary = 24,  // changes for this session only, never written
  Recompute = 99,  // the dit length from the speed and calibration
};

void SetupScreen(ProgramState& st, SetupMode& mode);
// Recomputes SpeedFactor and ElementTicks from the speed and calibration.
void RecomputeTiming(ProgramState& st);
// The settings MORSE.DTA holds; what cannot be read keeps its default, so a
// damaged file never stops the program. The dit length follows from them.
Settings ParseSettings(const std::string& text);
// The two lines of MORSE.DTA for the current settings.
std::string SettingsFileText(const Settings& s);
// "WPM = 30 : Tone = 550 : Video = OFF" with the labels a screen uses between
// the values (some screens say " + spaces: Tone = ", some put two blanks after
// "Video =").
std::string SettingsLine(const Settings& s, const std::string& toneLabel = " : Tone = ",
                         const std::string& videoLabel = " : Video = ");
// Plays K four times at the current tone and speed.
void PlaySetupDemo(ProgramState& st);

// "Do you want to make any changes?" after the practice and test screens show
// the settings: the "Chg" hint and one key; Y runs the temporary setup screen.
// Returns the key in capitals.
std::string AskForChanges(ProgramState& st);
// Draws the screen that shows the settings and asks, and after each temporary
// setup runs `afterSetup` and draws it again, until a key other than Y.
void OfferChanges(ProgramState& st, const std::function<void()>& drawScreen,
                  const std::function<void()>& afterSetup = {});

}  // namespace keylark
