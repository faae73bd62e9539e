// A one-line input field of fixed width: echo, Backspace, a filter that refuses
// a class of characters, and a password mode that shows asterisks.
#pragma once

#include <string>

#include "screen/screen_context.h"

namespace keylark {

// Returns the text on Enter, or the single Esc character on Esc. Row or column
// 0 means the cursor's. Filter "n" refuses the letter class, "a" the number
// class. initialText "PW" selects password mode.
std::string InputField(const ScreenContext& ui, std::string initialText, int row, int column,
                       const std::string& filter, int maxLength);

}  // namespace keylark
