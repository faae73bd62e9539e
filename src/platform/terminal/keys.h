// Turns what the terminal reports for a key into the PC's key bytes.
#pragma once

#include <string>

namespace keylark {

// `isFunctionKey` is true when `code` is a curses KEY_* code, false when it is
// a typed character (Unicode). Returns "" for keys the PC keyboard had no
// equivalent for.
std::string DecodeTerminalKey(bool isFunctionKey, int code);

}  // namespace keylark
