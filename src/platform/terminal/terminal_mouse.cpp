/*
 * Maps curses mouse reports to one-based screen events. Only first-button presses and wheel
 * presses count, and reports for cells beyond the drawn screen are dropped.
 */
#include "platform/terminal/terminal_mouse.h"

#include <curses.h>

#include "platform/text_screen.h"

namespace keylark {

unsigned long TerminalMouseMask() {
  return BUTTON1_PRESSED | BUTTON4_PRESSED | BUTTON5_PRESSED;
}

std::optional<MouseEvent> DecodeTerminalMouse(unsigned long bstate, int y, int x, int screenWidth) {
  MouseEvent event;
  if ((bstate & BUTTON1_PRESSED) != 0) {
    event.kind = MouseEvent::Kind::Click;
  } else if ((bstate & BUTTON4_PRESSED) != 0) {
    event.kind = MouseEvent::Kind::WheelUp;
  } else if ((bstate & BUTTON5_PRESSED) != 0) {
    event.kind = MouseEvent::Kind::WheelDown;
  } else {
    return std::nullopt;
  }
  // In the 40-column mode each column takes two terminal cells, so x 79 gives 79 / 2 + 1 = column
  // 40. A width of 0 rejects every x.
  const int cellWidth = screenWidth == 40 ? 2 : 1;
  // A terminal larger than the screen shows it in its top left corner.
  if (y < 0 || x < 0 || y >= TextScreen::kRows || x >= screenWidth * cellWidth) {
    return std::nullopt;
  }
  event.row = y + 1;
  event.column = x / cellWidth + 1;
  return event;
}

}  // namespace keylark
