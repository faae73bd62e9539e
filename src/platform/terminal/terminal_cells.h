// How the cells of the PC screen are shown on a terminal that may lack colours,
// a UTF-8 locale or room: the rules of the ncurses front end, kept apart from
// ncurses so that they can be tested on their own.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

namespace keylark {

enum class ColourDepth { kNone, kEight, kSixteen };

// Terminal colour numbers (the ANSI order) of the PC's eight base colours; the
// PC orders blue before red.
inline constexpr int kPcToTerminalColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

struct CellLook {
  int pair = 0;  // colour pair, 0 for the terminal's own colours
  bool bold = false;
  bool reverse = false;
  bool blink = false;
  bool underline = false;
  bool operator==(const CellLook&) const = default;
};

struct CellGlyph {
  enum Kind {
    kText,         // `ch` is a character the terminal's locale can show
    kLineDrawing,  // `ch` is the terminal's alternate-character-set letter
  };
  Kind kind = kText;
  char32_t ch = U' ';
  bool operator==(const CellGlyph&) const = default;
};

struct TerminalCell {
  CellGlyph glyph;
  CellLook look;
};

struct TerminalTraits {
  ColourDepth colours = ColourDepth::kSixteen;
  // The code-page-437 bytes whose Unicode glyph the locale can show (all of
  // them in a UTF-8 locale).
  std::bitset<256> localeShows;
};

// The colour pair of every foreground (0-15) and background (0-7) the depth
// can show, numbered as LookOf numbers them.
struct ColourPair {
  int number;
  int foreground;  // terminal colour numbers
  int background;
};
std::vector<ColourPair> ColourPairs(ColourDepth depth);
// Colour pairs the depth needs, the default pair 0 included.
int ColourPairsNeeded(ColourDepth depth);

// What a cell shows. A character in its own background colour cannot be seen
// on the PC, so it shows as a blank (a shadow of black blocks stays a shadow
// on a terminal without colours). Without colours a background other than
// black or blue, the colours of the plain screen, shows in reverse video, and
// yellow on it (the hot letters of the menus among white labels) is
// underlined.
TerminalCell ShowCell(uint8_t ch, uint8_t attr, const TerminalTraits& traits);

// The right half of a character in the 40-column mode, which shows each one
// twice as wide: lines and blocks go on across it, other characters are
// followed by a blank.
TerminalCell ShowSecondHalf(uint8_t ch, const TerminalCell& first);

// The notice shown while the terminal is smaller than the screen: lines that
// fit `columns`, no more of them than `rows`.
std::vector<std::string> TooSmallNotice(int columns, int rows, bool ctrlCEnds);

}  // namespace keylark
