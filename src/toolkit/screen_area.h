// Saving and restoring rectangles of the cell store as raw bytes, so that a
// window or a pull-down can be taken away again.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/text_screen.h"
#include "toolkit/screen_rect.h"

namespace keylark {

using ScreenAreaBuffer = std::vector<int16_t>;

// Two bytes a cell: its character, then its attribute.
int ScreenAreaSize(const ScreenRect& area);
// 0xB000 for a monochrome adapter, 0xB800 otherwise, from the adapter byte.
int ScreenSegment(const TextScreen& screen);
void SaveScreenArea(const TextScreen& screen, const ScreenRect& area, ScreenAreaBuffer& buffer,
                    int segment);
// The area must be the one the buffer was saved from.
void RestoreScreenArea(TextScreen& screen, const ScreenRect& area, const ScreenAreaBuffer& buffer,
                       int segment);

}  // namespace keylark
