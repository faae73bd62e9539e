// A one-line input field of fixed width: echo, Backspace, a filter that refuses
// a class of characters, and a password mode that shows asterisks.
#pragma once

#include <string>

#include "toolkit/screen_context.h"

namespace keylark {

// The initial text that selects password mode (the field then starts empty).
inline constexpr const char* kPasswordField = "PW";
// Filters: refuse the letter class (blank, "/", capitals), refuse the number
// class ("+", "-", ".", digits), or refuse nothing.
inline constexpr const char* kRefuseLetters = "n";
inline constexpr const char* kRefuseNumbers = "a";
inline constexpr const char* kAnyCharacter = "m";

// Returns the text on Enter, or the single Esc character on Esc. Row or column
// 0 means the cursor's.
std::string InputField(const ScreenContext& ui, std::string initialText, int row, int column,
                       const std::string& filter, int maxLength);

}  // namespace keylark
