// Turns what the terminal reports for the mouse into the screen's mouse events.
#pragma once

#include <optional>

#include "platform/input.h"

namespace keylark {

// The curses mouse events the program asks the terminal for: presses of the
// first button and the wheel. Releases are not needed: a press is the click.
unsigned long TerminalMouseMask();

// `bstate` is a curses button state, `y` and `x` the terminal cell counted
// from 0, `screenWidth` the width shown (40 draws every cell twice as wide).
// Nothing for other buttons and for cells outside the screen.
std::optional<MouseEvent> DecodeTerminalMouse(unsigned long bstate, int y, int x, int screenWidth);

}  // namespace keylark
