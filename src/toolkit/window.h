// Framed windows: six border styles, ten layouts, solid or see-through shadow,
// an opening effect and a title set into the top border.
#pragma once

#include <cstdint>
#include <string>

#include "platform/text_screen.h"
#include "toolkit/screen_rect.h"

namespace keylark {

struct BoxCharacters {
  uint8_t topLeft, topRight, bottomLeft, bottomRight, side, edge, leftJunction, rightJunction,
      topJunction, bottomJunction, crossing, innerVertical, innerHorizontal, innerTopJunction,
      innerBottomJunction, titleLeft, titleRight;
};
const BoxCharacters& BoxStyle(int borderStyle);

struct WindowStyle {
  int foreground;   // 0 to 15
  int background;   // 0 to 7
  int layout;       // 0 to 9: dividers and panes
  int borderStyle;  // 0 to 5
  int shadow;       // 0 to 15 a solid shadow of that colour, 16 see-through, else none
  int opening;      // 0 none, 1 to 3 the window grows from its middle
};

// Every dialog window of the system: yellow on cyan, double lines, a black
// shadow.
inline constexpr WindowStyle kDialogStyle{14, 3, 0, 1, 0, 0};

// Values out of their ranges are corrected; a title too wide for the top
// border is left out.
void DrawWindow(TextScreen& screen, ScreenRect window, WindowStyle style, std::string title);
// A dialog window with its blank-padded title (" WARNING ").
inline void DrawDialog(TextScreen& screen, ScreenRect window, std::string title) {
  DrawWindow(screen, window, kDialogStyle, std::move(title));
}

}  // namespace keylark
