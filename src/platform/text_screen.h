// The 80 x 25 text screen as a store of cells: one code-page-437 byte and one
// attribute byte per cell, 160 bytes a row, exactly as the display adapter held
// them. Everything the program shows goes through here; front ends only draw it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace keylark {

class TextScreen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;
  static constexpr int kBytesPerRow = kColumns * 2;
  static constexpr int kBytes = kRows * kBytesPerRow;
  // Low byte of the display controller's port: 0xD4 for a colour adapter.
  static constexpr uint8_t kColourAdapterByte = 0xD4;

  TextScreen();

  // Cursor, 1-based. A position off the screen (or outside the current width)
  // is refused with error 5, as the PC did.
  void Locate(int row, int column);
  int CursorRow() const { return row_; }
  int CursorColumn() const { return pendingWrap_ ? width_ : column_; }
  bool PendingWrap() const { return pendingWrap_; }
  void ShowCursor(bool visible) { cursorVisible_ = visible; }
  bool CursorVisible() const { return cursorVisible_; }

  // Foreground 0..31 (16 and up blinks), background 0..15 (shown as value mod 8).
  void Color(int foreground, int background);
  int Foreground() const { return foreground_; }
  int Background() const { return background_; }
  uint8_t CurrentAttribute() const;
  static uint8_t MakeAttribute(int foreground, int background);

  // Writes bytes at the cursor. A byte written in the last column leaves the
  // cursor pending: the next byte wraps to the next line first.
  void Print(std::string_view text);
  // Ends the line: column 1 of the next row, scrolling the region at its bottom.
  void NewLine();
  void PrintLine(std::string_view text) {
    Print(text);
    NewLine();
  }
  // Clears the whole screen in the current colours; the cursor goes to column 1
  // of the top row of the scrolling region.
  void Clear();
  void SetScrollRegion(int top, int bottom);
  void ResetScrollRegion() { SetScrollRegion(1, kRows); }
  int ScrollTop() const { return scrollTop_; }
  int ScrollBottom() const { return scrollBottom_; }
  void SetWidth(int columns);  // 40 or 80; clears the screen
  int Width() const { return width_; }

  // Raw access to the cell store (offset = (r-1)*160 + (c-1)*2).
  uint8_t PeekByte(int offset) const;
  void PokeByte(int offset, uint8_t value);
  uint8_t AdapterByte() const { return kColourAdapterByte; }

  // Inspection helpers.
  uint8_t CharAt(int row, int column) const;
  uint8_t AttrAt(int row, int column) const;
  std::string RowText(int row) const;  // the 80 (or 40) characters of a row
  // Increases whenever a cell or the cursor changes; front ends redraw on change.
  uint64_t Version() const { return version_; }

 private:
  void PutByte(uint8_t ch);
  void ScrollUp();
  void Touch() { ++version_; }

  std::array<uint8_t, kBytes> cells_{};
  int row_ = 1;
  int column_ = 1;
  bool pendingWrap_ = false;
  bool cursorVisible_ = false;
  int foreground_ = 7;
  int background_ = 0;
  int scrollTop_ = 1;
  int scrollBottom_ = kRows;
  int width_ = kColumns;
  uint64_t version_ = 0;
};

}  // namespace keylark
