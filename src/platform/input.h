// What the user does at the keyboard and with the mouse, as the screens that
// understand the mouse read it.
#pragma once

#include <optional>
#include <string>

namespace keylark {

// A mouse event at a cell of the screen, rows 1 to 25 and columns 1 to 80.
struct MouseEvent {
  // The device reports presses of the first button as clicks; the platform
  // makes a second one in the same cell soon after a double click.
  enum class Kind { Click, DoubleClick, WheelUp, WheelDown };
  Kind kind = Kind::Click;
  int row = 0;
  int column = 0;
  // The notches of one turn of the wheel: a turn arrives as a burst.
  int steps = 1;

  bool operator==(const MouseEvent&) const = default;
  bool IsClick() const { return kind == Kind::Click || kind == Kind::DoubleClick; }
  bool IsWheel() const { return !IsClick(); }
};

// A key, in the form the keyboard functions give it, or a mouse event.
struct Input {
  std::string key;
  std::optional<MouseEvent> mouse;

  bool Empty() const { return key.empty() && !mouse; }
};

}  // namespace keylark
