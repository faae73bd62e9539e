/*
 * Copies rectangles of the text cell store to and from a flat buffer, two bytes per cell, row by
 * row from the top left. The buffer holds no geometry, so RestoreScreenArea needs the same
 * rectangle that SaveScreenArea was given.
 */
#include "screen/screen_area.h"

#include "screen/platform_error.h"

namespace keylark {

// Bytes for a rectangle: 3 columns by 2 rows gives 12.
int ScreenAreaSize(int left, int right, int top, int bottom) {
  return (right - left + 1) * (bottom - top + 1) * 2;
}

int ScreenSegment(const TextScreen& screen) {
  return screen.AdapterByte() == 0xB4 ? 0xB000 : 0xB800;
}

namespace {
// Throws PlatformError when the rectangle leaves the screen, is turned round, or does not fit the
// buffer.
void CheckArea(int left, int right, int top, int bottom, size_t bufferSize) {
  if (left < 1 || right > TextScreen::kColumns || top < 1 || bottom > TextScreen::kRows ||
      left > right || top > bottom ||
      bufferSize < static_cast<size_t>(ScreenAreaSize(left, right, top, bottom))) {
    throw PlatformError(err::kIllegalFunctionCall, "screen area out of range");
  }
}
}  // namespace

void SaveScreenArea(const TextScreen& screen, int left, int right, int top, int bottom,
                    ScreenAreaBuffer& buffer, int /*segment*/) {
  const size_t size = static_cast<size_t>(ScreenAreaSize(left, right, top, bottom));
  // Saving grows the buffer to one more than needed and never shrinks it.
  if (buffer.size() < size + 1) buffer.resize(size + 1);
  CheckArea(left, right, top, bottom, buffer.size());
  size_t k = 0;
  for (int row = top; row <= bottom; ++row) {
    // Byte offset of the rectangle's first cell on this row: row 3, column 5 gives 2 ×
    // kBytesPerRow + 8.
    const int offset = (row - 1) * TextScreen::kBytesPerRow + (left - 1) * 2;
    for (int i = 0; i < 2 * (right - left + 1); ++i) buffer[k++] = screen.PeekByte(offset + i);
  }
}

void RestoreScreenArea(TextScreen& screen, int left, int right, int top, int bottom,
                       const ScreenAreaBuffer& buffer, int /*segment*/) {
  CheckArea(left, right, top, bottom, buffer.size());
  size_t k = 0;
  for (int row = top; row <= bottom; ++row) {
    const int offset = (row - 1) * TextScreen::kBytesPerRow + (left - 1) * 2;
    for (int i = 0; i < 2 * (right - left + 1); ++i) {
      // Only the low byte of each buffer entry is written back.
      screen.PokeByte(offset + i, static_cast<uint8_t>(buffer[k++] & 0xFF));
    }
  }
}

}  // namespace keylark
