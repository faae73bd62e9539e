#pragma once

#include "core/program_state.h"

namespace keylark {

// The start-up screen in the 40-column mode; returns after any key, with the
// screen back at 80 columns and cleared.
void ShowTitleScreen(ProgramState& st);

}  // namespace keylark
