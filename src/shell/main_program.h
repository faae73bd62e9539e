#pragma once

#include "core/program_state.h"

namespace keylark {

inline constexpr const char* kVersion = "4.01";

inline constexpr const char* kFarewellLines[3] = {
    "Thank you for using Vantrell SoftWare",
    "Vantrell SoftWare, 1 Keylark Lane, Morseville",
    "73 from the KEYLARK team",
};

// Builds the tables, loads the settings, shows the title screen and runs the
// menu until Quit; ends with the exit screen drawn.
void MainProgram(ProgramState& st);
void BuildTables(ProgramState& st);
void ShowExitScreen(ProgramState& st);

}  // namespace keylark
