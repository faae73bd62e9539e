// The hint line on rows 24 and 25: which keys act at this moment.
#pragma once

#include <string>

#include "core/program_state.h"

namespace keylark {

// Shows the hint of a code, or the text itself when it is no code; the empty
// text blanks the hint rows.
void ShowHint(ProgramState& st, const std::string& text);
// The full hint string of a code ("" for no code), for tests and callers.
std::string HintText(const std::string& code);

}  // namespace keylark
