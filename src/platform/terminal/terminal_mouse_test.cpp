#include "platform/terminal/terminal_mouse.h"

#include <gtest/gtest.h>

// After the test framework: the library's macros must not reach its headers.
#include <curses.h>

namespace keylark {
namespace {

using Kind = MouseEvent::Kind;

TEST(TerminalMouse, PressesAndTheWheelAtTheirCells) {
  struct Case {
    unsigned long bstate;
    int y, x, width;
    std::optional<MouseEvent> event;
  };
  const Case cases[] = {
      {BUTTON1_PRESSED, 1, 48, 80, MouseEvent{Kind::Click, 2, 49}},
      {BUTTON1_PRESSED | BUTTON_CTRL, 0, 0, 80, MouseEvent{Kind::Click, 1, 1}},
      {BUTTON4_PRESSED, 24, 79, 80, MouseEvent{Kind::WheelUp, 25, 80}},
      {BUTTON5_PRESSED, 8, 9, 80, MouseEvent{Kind::WheelDown, 9, 10}},
      // Releases and the other buttons mean nothing here.
      {BUTTON1_RELEASED, 1, 48, 80, std::nullopt},
      {BUTTON3_PRESSED, 1, 48, 80, std::nullopt},
      {BUTTON2_PRESSED, 1, 48, 80, std::nullopt},
      // A terminal larger than the screen: cells beyond it are no part of it.
      {BUTTON1_PRESSED, 25, 10, 80, std::nullopt},
      {BUTTON1_PRESSED, 3, 80, 80, std::nullopt},
      // The 40-column screen takes two terminal cells a column.
      {BUTTON1_PRESSED, 3, 0, 40, MouseEvent{Kind::Click, 4, 1}},
      {BUTTON1_PRESSED, 3, 1, 40, MouseEvent{Kind::Click, 4, 1}},
      {BUTTON1_PRESSED, 3, 79, 40, MouseEvent{Kind::Click, 4, 40}},
      {BUTTON1_PRESSED, 3, 80, 40, std::nullopt},
      // Before anything has been drawn there is no screen to click.
      {BUTTON1_PRESSED, 3, 3, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.bstate << " at " << c.y << "," << c.x << " of " << c.width);
    EXPECT_EQ(DecodeTerminalMouse(c.bstate, c.y, c.x, c.width), c.event);
  }
}

}  // namespace
}  // namespace keylark
