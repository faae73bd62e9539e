// Framed windows: six border styles, ten layouts, solid or see-through shadow,
// an opening effect and a title set into the top border.
#pragma once

#include <string>

#include "screen/text_screen.h"

namespace keylark {

struct BoxCharacters {
  uint8_t topLeft, topRight, bottomLeft, bottomRight, side, edge, leftJunction, rightJunction,
      topJunction, bottomJunction, crossing, innerVertical, innerHorizontal, innerTopJunction,
      innerBottomJunction, titleLeft, titleRight;
};
const BoxCharacters& BoxStyle(int borderStyle);

void DrawWindow(TextScreen& screen, int top, int left, int bottom, int right, int foreground,
                int background, int layout, int borderStyle, int shadow, int opening,
                std::string title);

}  // namespace keylark
