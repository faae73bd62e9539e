// A one-line input field of fixed width: echo, Backspace, a filter that refuses
// a class of characters, and a password mode that shows asterisks.
#pragma once

#include <string>

#include "core/program_state.h"

namespace keylark {

// Returns the text on Enter, or the single Esc character on Esc. Row or column
// 0 means the cursor's. Filter "n" refuses the letter class, "a" the number
// class. initialText "PW" selects password mode.
std::string InputField(ProgramState& st, std::string initialText, int row, int column,
                       const std::string& filter, int maxLength);

}  // namespace keylark
