/*
 * Copies a rectangle of the text screen's cell bytes into a buffer and back, row by row from the
 * area's left column, two bytes per cell. Both directions first check the rectangle against the
 * screen and the buffer, and throw a PlatformError before touching any cell.
 */
#include "toolkit/screen_area.h"

#include "platform/platform_error.h"

namespace keylark {

namespace {

// The adapter byte of a monochrome adapter.
constexpr uint8_t kMonochromeAdapterByte = 0xB4;
constexpr int kMonochromeSegment = 0xB000;
constexpr int kColourSegment = 0xB800;

// Edges must lie within the screen in order, and the buffer must hold ScreenAreaSize entries.
void CheckArea(const ScreenRect& a, size_t bufferSize) {
  if (a.left < 1 || a.right > TextScreen::kColumns || a.top < 1 || a.bottom > TextScreen::kRows ||
      a.left > a.right || a.top > a.bottom || bufferSize < static_cast<size_t>(ScreenAreaSize(a))) {
    throw PlatformError(err::kIllegalFunctionCall, "screen area out of range");
  }
}

// The offset of the area's first cell on a row.
int RowOffset(const ScreenRect& a, int row) {
  // Example: row 3, left 5 gives 2 * kBytesPerRow + 8.
  return (row - 1) * TextScreen::kBytesPerRow + (a.left - 1) * 2;
}

}  // namespace

int ScreenAreaSize(const ScreenRect& a) {
  // Example: a 3-wide, 2-high area needs 12 bytes.
  return (a.right - a.left + 1) * (a.bottom - a.top + 1) * 2;
}

int ScreenSegment(const TextScreen& screen) {
  return screen.AdapterByte() == kMonochromeAdapterByte ? kMonochromeSegment : kColourSegment;
}

void SaveScreenArea(const TextScreen& screen, const ScreenRect& area, ScreenAreaBuffer& buffer,
                    int /*segment*/) {
  const size_t size = static_cast<size_t>(ScreenAreaSize(area));
  // The buffer only grows, so the size check below always passes for a save.
  if (buffer.size() < size + 1) buffer.resize(size + 1);
  CheckArea(area, buffer.size());
  size_t k = 0;
  for (int row = area.top; row <= area.bottom; ++row) {
    const int offset = RowOffset(area, row);
    for (int i = 0; i < 2 * (area.right - area.left + 1); ++i) {
      buffer[k++] = screen.PeekByte(offset + i);
    }
  }
}

void RestoreScreenArea(TextScreen& screen, const ScreenRect& area, const ScreenAreaBuffer& buffer,
                       int /*segment*/) {
  CheckArea(area, buffer.size());
  size_t k = 0;
  for (int row = area.top; row <= area.bottom; ++row) {
    const int offset = RowOffset(area, row);
    for (int i = 0; i < 2 * (area.right - area.left + 1); ++i) {
      // Buffer entries are int16_t; only the low byte is written back.
      screen.PokeByte(offset + i, static_cast<uint8_t>(buffer[k++] & 0xFF));
    }
  }
}

}  // namespace keylark
