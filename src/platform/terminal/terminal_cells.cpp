#include "platform/terminal/terminal_cells.h"

#include <algorithm>
#include <array>

#include "platform/terminal/cp437.h"

namespace keylark {
namespace {

// The alternate-character-set letter of a line-drawing character. Double and
// mixed lines fall back to the single line of the same shape.
char LineDrawingLetter(uint8_t ch) {
  struct Shape {
    char letter;
    std::array<uint8_t, 4> characters;  // 0 pads a shorter list
  };
  static constexpr Shape kShapes[] = {
      {'x', {179, 186}},           {'q', {196, 205}},           {'l', {218, 201, 214, 213}},
      {'k', {191, 187, 183, 184}}, {'m', {192, 200, 211, 212}}, {'j', {217, 188, 189, 190}},
      {'t', {195, 204, 199, 198}}, {'u', {180, 185, 182, 181}}, {'w', {194, 203, 210, 209}},
      {'v', {193, 202, 208, 207}}, {'n', {197, 206, 215, 216}}, {'0', {219}},
      {'a', {176, 177, 178}},
  };
  if (ch == 0) return 0;
  for (const Shape& shape : kShapes) {
    if (std::find(shape.characters.begin(), shape.characters.end(), ch) != shape.characters.end()) {
      return shape.letter;
    }
  }
  return 0;
}

bool ContinuesAcross(uint8_t ch) {
  return ch == 196 || ch == 205 || ch == 219 || ch == 220 || ch == 223 || (ch >= 176 && ch <= 178);
}

// Black on black, pair 0, is never asked for: such a cell shows as a blank.
int PairNumber(int foreground, int background) {
  return foreground * 8 + background;
}

// Joins the words of a size ("80 x 25") so that a line break cannot split it.
constexpr char kNoBreak = '\x01';
std::string Size(int columns, int rows) {
  return std::to_string(columns) + kNoBreak + 'x' + kNoBreak + std::to_string(rows);
}

// Words of `text` on lines of at most `width`; a word longer than a line is cut.
void Wrap(const std::string& text, int width, std::vector<std::string>& out) {
  const auto w = static_cast<size_t>(std::max(width, 1));
  std::string line;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(at, end - at);
    at = end + 1;
    while (word.size() > w) {
      if (!line.empty()) out.push_back(std::move(line));
      line.clear();
      out.push_back(word.substr(0, w));
      word.erase(0, w);
    }
    if (word.empty()) continue;
    if (!line.empty() && line.size() + 1 + word.size() > w) {
      out.push_back(std::move(line));
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) out.push_back(std::move(line));
  for (std::string& l : out) std::replace(l.begin(), l.end(), kNoBreak, ' ');
}

}  // namespace

std::vector<ColourPair> ColourPairs(ColourDepth depth) {
  std::vector<ColourPair> pairs;
  if (depth == ColourDepth::kNone) return pairs;
  const int foregrounds = depth == ColourDepth::kSixteen ? 16 : 8;
  for (int fg = 0; fg < foregrounds; ++fg) {
    for (int bg = 0; bg < 8; ++bg) {
      if (PairNumber(fg, bg) == 0) continue;
      pairs.push_back({PairNumber(fg, bg), kPcToTerminalColour[fg & 7] + (fg >= 8 ? 8 : 0),
                       kPcToTerminalColour[bg]});
    }
  }
  return pairs;
}

int ColourPairsNeeded(ColourDepth depth) {
  int highest = 0;
  for (const ColourPair& p : ColourPairs(depth)) highest = std::max(highest, p.number);
  return highest + 1;
}

TerminalCell ShowCell(uint8_t ch, uint8_t attr, const TerminalTraits& traits) {
  int fg = attr & 15;
  const int bg = (attr >> 4) & 7;
  TerminalCell cell;
  CellLook& look = cell.look;
  look.blink = (attr & 0x80) != 0;
  const bool hidden = fg == bg;
  if (hidden) {
    ch = ' ';
    fg = bg == 0 ? 7 : 0;
  }
  switch (traits.colours) {
    case ColourDepth::kSixteen:
      look.pair = PairNumber(fg, bg);
      break;
    case ColourDepth::kEight:
      if (fg == 8 && bg == 0) {
        // Dark grey on black is bold black, which many terminals cannot show:
        // grey it is.
        look.pair = PairNumber(7, 0);
        break;
      }
      look.pair = PairNumber(fg & 7, bg);
      look.bold = fg >= 8;
      break;
    case ColourDepth::kNone:
      look.reverse = bg > 1;
      look.bold = fg >= 8;
      // Yellow among the white of a bar or window is what sets a hot letter
      // apart; a line under it keeps it apart. Blanks and lines carry none,
      // so that a yellow window is not crossed out.
      look.underline = look.reverse && fg == 14 && ch != ' ' && LineDrawingLetter(ch) == 0;
      break;
  }
  if (traits.localeShows[ch]) {
    cell.glyph = {CellGlyph::kText, Cp437ToUnicode(ch)};
  } else if (const char letter = LineDrawingLetter(ch); letter != 0) {
    cell.glyph = {CellGlyph::kLineDrawing, static_cast<char32_t>(letter)};
  } else {
    cell.glyph = {CellGlyph::kText, static_cast<char32_t>(Cp437ToAscii(ch))};
  }
  return cell;
}

TerminalCell ShowSecondHalf(uint8_t ch, const TerminalCell& first) {
  if (ContinuesAcross(ch)) return first;
  return {{CellGlyph::kText, U' '}, first.look};
}

std::vector<std::string> TooSmallNotice(int columns, int rows, bool ctrlCEnds) {
  std::vector<std::string> lines;
  Wrap("KEYLARK needs a terminal of at least " + Size(80, 25) + "; this one is " +
           Size(columns, rows) + ".",
       columns, lines);
  Wrap("Please enlarge it. Until then, keys are ignored.", columns, lines);
  if (ctrlCEnds) Wrap("Ctrl-C ends the program.", columns, lines);
  if (static_cast<int>(lines.size()) > rows) lines.resize(static_cast<size_t>(std::max(rows, 0)));
  return lines;
}

}  // namespace keylark
