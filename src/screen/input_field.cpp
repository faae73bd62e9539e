/*
 * Runs a one-line input field on the screen held by a ScreenContext, reading keys through
 * ui.pc.WaitKey until Enter or Esc. It blanks the field in colour 7 on 0, echoes the starting
 * text, then updates the text and its echo one key at a time. Two character classes back the
 * filters, and password mode echoes asterisks.
 */
#include "screen/input_field.h"

#include "screen/key_text.h"

namespace keylark {
namespace {

// Letter class: space, slash and upper-case A to Z only, so lower-case letters pass both filters.
bool LetterClass(unsigned char c) {
  return c == ' ' || c == '/' || (c >= 'A' && c <= 'Z');
}
// Number class: digits, plus, minus and point.
bool NumberClass(unsigned char c) {
  return c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9');
}

}  // namespace

std::string InputField(const ScreenContext& ui, std::string initialText, int row, int column,
                       const std::string& filter, int maxLength) {
  TextScreen& s = ui.Screen();
  bool password = false;
  // "PW" selects password mode and starts with an empty text.
  if (initialText == "PW") {
    password = true;
    initialText.clear();
  }
  std::string text;
  // A starting text whose first byte lies outside 32..125 is dropped entirely.
  if (!initialText.empty()) {
    const auto first = static_cast<unsigned char>(initialText[0]);
    if (first >= 32 && first <= 125) text = initialText;
  }
  if (row == 0) row = s.CursorRow();
  if (column == 0) column = s.CursorColumn();
  // The width is at least 1 and must fit the row: column 75 on an 80-wide screen gives at most 6.
  maxLength = std::max(maxLength, 1);
  // The field must stay on its row: a wider one is cut at the screen's edge.
  maxLength = std::min(maxLength, s.Width() - column + 1);
  auto masked = [&](const std::string& t) { return password ? std::string(t.size(), '*') : t; };

  ui.Colour(7, 0);
  ui.At(row, column);
  s.ShowCursor(true);
  ui.Write(std::string(static_cast<size_t>(maxLength), ' '));
  ui.At(row, column);
  const auto room = static_cast<size_t>(s.Width()) - static_cast<size_t>(column) + 1;
  ui.Write(masked(text).substr(0, room));
  // The cursor goes after the text but never past the last cell: 10 characters in a field of 8 put
  // it at column + 7.
  ui.At(row, column + std::min(static_cast<int>(text.size()), maxLength - 1));
  bool wasFull = false;
  for (;;) {
    const std::string k = ui.pc.WaitKey();
    // Arrows, function keys and other extended keys are ignored.
    if (key::IsExtended(k)) continue;
    const auto c = static_cast<unsigned char>(k[0]);
    if (c == key::kEsc) {
      ui.Colour(14, ui.normalBackground);
      s.ShowCursor(false);
      return std::string(key::kEscText);
    }
    if (c == key::kEnter) break;
    // Backspace on an empty text still blanks the first cell.
    if (c == key::kBackspace) {
      if (!text.empty()) text.pop_back();
      const int p = static_cast<int>(text.size());
      ui.At(row, column + p);
      ui.Write(" ");
      ui.At(row, column + p);
      continue;
    }
    if ((LetterClass(c) && filter == "n") || (NumberClass(c) && filter == "a")) continue;
    // A full field stores nothing more, but the full-field redraw below still runs.
    if (static_cast<int>(text.size()) < maxLength) text.push_back(static_cast<char>(c));
    const int p = static_cast<int>(text.size());
    if (p < maxLength) {
      ui.At(row, column + p - 1);
      ui.Write(password ? std::string("*") : std::string(1, static_cast<char>(c)));
    } else {
      wasFull = true;
      s.ShowCursor(false);
      ui.At(row, column);
      ui.Write(password ? std::string(8, '*').substr(0, static_cast<size_t>(maxLength)) : text);
      ui.At(row, column + maxLength - 1);
    }
    if (wasFull) s.ShowCursor(false);
  }
  ui.Normal();
  s.ShowCursor(false);
  ui.At(row, column);
  // On Enter a password shows one asterisk per character, padded to 8 and cut to the room left,
  // and the cursor moves to the next row unless this is the last one.
  if (password) {
    std::string shown = std::string(text.size(), '*');
    if (shown.size() < 8) shown += std::string(8 - shown.size(), ' ');
    ui.Write(shown.substr(0, room));
    if (row < TextScreen::kRows) ui.At(row + 1, 1);
  }
  return text;
}

}  // namespace keylark
