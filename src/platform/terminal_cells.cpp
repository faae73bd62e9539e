/*
 * Turns a code-page-437 byte and its attribute into what a terminal cell shows. Colour pairs are
 * numbered foreground * 8 + background, and ColourPairs lists them under those same numbers, so
 * that the front end can create the pairs ShowCell later asks for. Each glyph falls back from the
 * locale's own character, to an alternate-character-set letter, to an ASCII character.
 * TooSmallNotice builds its lines with Wrap, and Size holds each size together with a marker that
 * Wrap turns back into spaces only after it has made the lines.
 */
#include "platform/terminal_cells.h"

#include <algorithm>

#include "platform/cp437.h"

namespace keylark {
namespace {

// The alternate-character-set letter of a line-drawing character. Double and
// mixed lines fall back to the single line of the same shape.
char LineDrawingLetter(uint8_t ch) {
  // Returns 0 for bytes that have no letter, which sends ShowCell on to Cp437ToAscii.
  switch (ch) {
    case 179:
    case 186:
      return 'x';
    case 196:
    case 205:
      return 'q';
    case 218:
    case 201:
    case 214:
    case 213:
      return 'l';
    case 191:
    case 187:
    case 183:
    case 184:
      return 'k';
    case 192:
    case 200:
    case 211:
    case 212:
      return 'm';
    case 217:
    case 188:
    case 189:
    case 190:
      return 'j';
    case 195:
    case 204:
    case 199:
    case 198:
      return 't';
    case 180:
    case 185:
    case 182:
    case 181:
      return 'u';
    case 194:
    case 203:
    case 210:
    case 209:
      return 'w';
    case 193:
    case 202:
    case 208:
    case 207:
      return 'v';
    case 197:
    case 206:
    case 215:
    case 216:
      return 'n';
    case 219:
      return '0';
    case 176:
    case 177:
    case 178:
      return 'a';
    default:
      return 0;
  }
}

// These are the horizontal lines, the full and half blocks and the three shades. A doubled cell
// repeats them so that they stay unbroken: 205 continues across, 201 does not.
bool ContinuesAcross(uint8_t ch) {
  return ch == 196 || ch == 205 || ch == 219 || ch == 220 || ch == 223 || (ch >= 176 && ch <= 178);
}

// Black on black, pair 0, is never asked for: such a cell shows as a blank.
int PairNumber(int foreground, int background) {
  // For example, 15 on 3 is pair 123, so sixteen foregrounds use pairs up to 127 and eight
  // foregrounds use pairs up to 63.
  return foreground * 8 + background;
}

// Joins the words of a size ("80 x 25") so that a line break cannot split it.
constexpr char kNoBreak = '\x01';
std::string Size(int columns, int rows) {
  return std::to_string(columns) + kNoBreak + 'x' + kNoBreak + std::to_string(rows);
}

// Words of `text` on lines of at most `width`; a word longer than a line is cut.
void Wrap(const std::string& text, int width, std::vector<std::string>& out) {
  // A width below 1 counts as 1, so that every line holds at least one character.
  const auto w = static_cast<size_t>(std::max(width, 1));
  std::string line;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(at, end - at);
    // This skips the space after the word. Two spaces in a row give an empty word, which is
    // dropped below.
    at = end + 1;
    // An over-long word first flushes the pending line and is then emitted in pieces of w
    // characters. Whatever is left is placed like any other word.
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
  // The markers become spaces only now, so during wrapping "80 x 25" is measured as a single word.
  for (std::string& l : out) std::replace(l.begin(), l.end(), kNoBreak, ' ');
}

}  // namespace

std::vector<ColourPair> ColourPairs(ColourDepth depth) {
  std::vector<ColourPair> pairs;
  // Without colours there are no pairs, so ColourPairsNeeded returns 1.
  if (depth == ColourDepth::kNone) return pairs;
  const int foregrounds = depth == ColourDepth::kSixteen ? 16 : 8;
  for (int fg = 0; fg < foregrounds; ++fg) {
    for (int bg = 0; bg < 8; ++bg) {
      // Pair 0 is the terminal's own colours, so black on black gets no pair.
      if (PairNumber(fg, bg) == 0) continue;
      // Foregrounds 8-15 take the terminal's bright range: PC 12 has index 12 & 7 = 4, which maps
      // to 1, and adding 8 gives 9.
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
  // The low four bits are the foreground, the next three the background, and the top bit blink.
  // For example, 0x1E gives foreground 14 on background 1.
  int fg = attr & 15;
  const int bg = (attr >> 4) & 7;
  TerminalCell cell;
  CellLook& look = cell.look;
  look.blink = (attr & 0x80) != 0;
  // A hidden cell gets a foreground that differs from its background (7 on black, otherwise 0).
  // Because of this, PairNumber never yields 0 in the colour modes.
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
      // In eight colours, a bright foreground becomes its base colour shown in bold.
      look.pair = PairNumber(fg & 7, bg);
      look.bold = fg >= 8;
      break;
    case ColourDepth::kNone:
      // Backgrounds 0 and 1 are the plain screen; any other background shows reversed. Bold marks
      // the bright foregrounds.
      look.reverse = bg > 1;
      look.bold = fg >= 8;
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
  // A character that does not continue still gets a blank in the same look, so its background and
  // attributes cover both terminal cells.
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
  // Lines beyond `rows` are dropped, and a row count of zero or less gives no lines at all.
  if (static_cast<int>(lines.size()) > rows) lines.resize(static_cast<size_t>(std::max(rows, 0)));
  return lines;
}

}  // namespace keylark
