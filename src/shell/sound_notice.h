// What the platform says about sound, shown where the user looks: on the title
// screen's bottom row, and later on the hint line.
#pragma once

#include "core/program_state.h"

namespace keylark {

// Routes the platform's sound notices to the screen for the rest of the run.
void ShowSoundNotices(ProgramState& st);

}  // namespace keylark
