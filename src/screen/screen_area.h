// Saving and restoring rectangles of the cell store as raw bytes, so that a
// window or a pull-down can be taken away again.
#pragma once

#include <cstdint>
#include <vector>

#include "screen/text_screen.h"

namespace keylark {

using ScreenAreaBuffer = std::vector<int16_t>;

int ScreenAreaSize(int left, int right, int top, int bottom);
// 0xB000 for a monochrome adapter, 0xB800 otherwise, from the adapter byte.
int ScreenSegment(const TextScreen& screen);
void SaveScreenArea(const TextScreen& screen, int left, int right, int top, int bottom,
                    ScreenAreaBuffer& buffer, int segment);
void RestoreScreenArea(TextScreen& screen, int left, int right, int top, int bottom,
                       const ScreenAreaBuffer& buffer, int segment);

}  // namespace keylark
