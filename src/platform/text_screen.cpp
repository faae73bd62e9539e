/*
 * Keeps the PC text screen as two bytes a cell (character, then attribute), together with the
 * cursor, the current colours, the scrolling region and the width. Printing goes byte by byte
 * through PutByte, which defers the wrap at the last column until the next byte comes, and NewLine
 * scrolls only the region. Out-of-range requests throw PlatformError with an illegal-function-call
 * code. Every change calls Touch.
 */
#include "platform/text_screen.h"

#include "platform/platform_error.h"

namespace keylark {

// Attribute 7 is foreground 7 on background 0.
TextScreen::TextScreen() {
  for (int i = 0; i < kBytes; i += 2) {
    cells_[i] = ' ';
    cells_[i + 1] = 7;
  }
}

// Bit 16 of the foreground sets blink: MakeAttribute(30, 1) gives 14 | 0x10 | 0x80 = 0x9E. Only
// the low three background bits are kept.
uint8_t TextScreen::MakeAttribute(int foreground, int background) {
  const int fg = foreground & 15;
  const int blink = (foreground & 16) != 0 ? 0x80 : 0;
  const int bg = (background & 7) << 4;
  return static_cast<uint8_t>(fg | bg | blink);
}

uint8_t TextScreen::CurrentAttribute() const {
  return MakeAttribute(foreground_, background_);
}

void TextScreen::Locate(int row, int column) {
  // The limit is the current width, so in the 40-column mode column 41 throws.
  if (row < 1 || row > kRows || column < 1 || column > width_) {
    throw PlatformError(
        err::kIllegalFunctionCall,
        "cursor position off the screen: " + std::to_string(row) + "," + std::to_string(column));
  }
  row_ = row;
  column_ = column;
  pendingWrap_ = false;
  Touch();
}

void TextScreen::Color(int foreground, int background) {
  if (foreground < 0 || foreground > 31 || background < 0 || background > 15) {
    throw PlatformError(err::kIllegalFunctionCall, "colour out of range");
  }
  foreground_ = foreground;
  background_ = background;
}

void TextScreen::ScrollUp() {
  // Every row of the region moves up by one and the bottom row is blanked in the current colours.
  // Rows outside the region stay as they are.
  const int first = (scrollTop_ - 1) * kBytesPerRow;
  const int last = (scrollBottom_ - 1) * kBytesPerRow;
  for (int i = first; i < last; ++i) cells_[i] = cells_[i + kBytesPerRow];
  const uint8_t attr = CurrentAttribute();
  for (int i = last; i < last + kBytesPerRow; i += 2) {
    cells_[i] = ' ';
    cells_[i + 1] = attr;
  }
  Touch();
}

void TextScreen::NewLine() {
  pendingWrap_ = false;
  column_ = 1;
  // Only the region's bottom row scrolls. Below the region the cursor moves down until row kRows
  // and then stays there without scrolling.
  if (row_ == scrollBottom_) {
    ScrollUp();
  } else if (row_ < kRows) {
    ++row_;
  }
  Touch();
}

void TextScreen::PutByte(uint8_t ch) {
  if (pendingWrap_) NewLine();
  const int offset = (row_ - 1) * kBytesPerRow + (column_ - 1) * 2;
  cells_[offset] = ch;
  cells_[offset + 1] = CurrentAttribute();
  // At the last column the cursor stays put and the wrap waits for the next byte. So filling the
  // region's bottom row scrolls only once more is printed.
  if (column_ >= width_) {
    pendingWrap_ = true;
  } else {
    ++column_;
  }
  Touch();
}

void TextScreen::Print(std::string_view text) {
  for (char c : text) PutByte(static_cast<uint8_t>(c));
}

void TextScreen::Clear() {
  const uint8_t attr = CurrentAttribute();
  for (int i = 0; i < kBytes; i += 2) {
    cells_[i] = ' ';
    cells_[i + 1] = attr;
  }
  // The whole screen is blanked, rows outside the region included, but the cursor goes to the
  // region's top row.
  row_ = scrollTop_;
  column_ = 1;
  pendingWrap_ = false;
  Touch();
}

void TextScreen::SetScrollRegion(int top, int bottom) {
  if (top < 1 || bottom > kRows || top > bottom) {
    throw PlatformError(err::kIllegalFunctionCall, "bad scrolling region");
  }
  scrollTop_ = top;
  scrollBottom_ = bottom;
  row_ = top;
  column_ = 1;
  pendingWrap_ = false;
  Touch();
}

void TextScreen::SetWidth(int columns) {
  if (columns != 40 && columns != 80) {
    throw PlatformError(err::kIllegalFunctionCall, "screen width must be 40 or 80");
  }
  width_ = columns;
  // Changing the width resets the region to the whole screen before clearing.
  scrollTop_ = 1;
  scrollBottom_ = kRows;
  Clear();
}

uint8_t TextScreen::PeekByte(int offset) const {
  // Offsets count raw bytes: even offsets are characters, odd ones attributes.
  if (offset < 0 || offset >= kBytes) throw PlatformError(err::kIllegalFunctionCall, "peek");
  return cells_[offset];
}

void TextScreen::PokeByte(int offset, uint8_t value) {
  if (offset < 0 || offset >= kBytes) throw PlatformError(err::kIllegalFunctionCall, "poke");
  cells_[offset] = value;
  Touch();
}

uint8_t TextScreen::CharAt(int row, int column) const {
  // There is no check here: row and column must lie within the screen.
  return cells_[(row - 1) * kBytesPerRow + (column - 1) * 2];
}

uint8_t TextScreen::AttrAt(int row, int column) const {
  return cells_[(row - 1) * kBytesPerRow + (column - 1) * 2 + 1];
}

std::string TextScreen::RowText(int row) const {
  std::string out;
  out.reserve(width_);
  for (int c = 1; c <= width_; ++c) out.push_back(static_cast<char>(CharAt(row, c)));
  return out;
}

}  // namespace keylark
