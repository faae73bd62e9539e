#include "platform/terminal/terminal_cells.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/text_screen.h"

namespace keylark {
namespace {

TerminalTraits Traits(ColourDepth colours, bool utf8 = true) {
  TerminalTraits t;
  t.colours = colours;
  if (utf8) {
    t.localeShows.set();
  } else {
    for (int b = 32; b < 127; ++b) t.localeShows.set(b);
  }
  return t;
}

uint8_t A(int fg, int bg) {
  return TextScreen::MakeAttribute(fg, bg);
}

// The colour pair a look stands for, as terminal colour numbers.
std::pair<int, int> ColoursOf(const CellLook& look, ColourDepth depth) {
  for (const ColourPair& p : ColourPairs(depth)) {
    if (p.number == look.pair) return {p.foreground, p.background};
  }
  return {-1, -1};
}

TEST(ShowCell, PcColoursBecomeTerminalColours) {
  // Terminal colours: 0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta,
  // 6 cyan, 7 white, 8-15 their bright forms.
  struct Case {
    int fg, bg;
    int terminalFg, terminalBg;
    bool boldInEight;
  };
  for (const Case& c : {Case{7, 1, 7, 4, false}, Case{14, 3, 11, 6, true}, Case{15, 4, 15, 1, true},
                        Case{4, 2, 1, 2, false}, Case{9, 6, 12, 3, true}, Case{0, 7, 0, 7, false},
                        Case{8, 1, 8, 4, true}, Case{11, 3, 14, 6, true}}) {
    SCOPED_TRACE(::testing::Message() << c.fg << " on " << c.bg);
    const TerminalCell sixteen = ShowCell('A', A(c.fg, c.bg), Traits(ColourDepth::kSixteen));
    EXPECT_EQ(ColoursOf(sixteen.look, ColourDepth::kSixteen),
              std::make_pair(c.terminalFg, c.terminalBg));
    EXPECT_FALSE(sixteen.look.bold);
    const TerminalCell eight = ShowCell('A', A(c.fg, c.bg), Traits(ColourDepth::kEight));
    EXPECT_EQ(ColoursOf(eight.look, ColourDepth::kEight),
              std::make_pair(c.terminalFg & 7, c.terminalBg));
    EXPECT_EQ(eight.look.bold, c.boldInEight);
  }
  EXPECT_TRUE(ShowCell('A', A(7, 1) | 0x80, Traits(ColourDepth::kSixteen)).look.blink);
  // Dark grey on black, which bold black often cannot show, is grey in eight.
  const TerminalCell grey = ShowCell('A', A(8, 0), Traits(ColourDepth::kEight));
  EXPECT_EQ(ColoursOf(grey.look, ColourDepth::kEight), std::make_pair(7, 0));
  EXPECT_EQ(
      ColoursOf(ShowCell('A', A(8, 0), Traits(ColourDepth::kSixteen)).look, ColourDepth::kSixteen),
      std::make_pair(8, 0));
}

TEST(ShowCell, ColourPairsFitTheTerminalsThatHaveThem) {
  // Eight colours usually come with 64 pairs, sixteen with 256 or more.
  EXPECT_LE(ColourPairsNeeded(ColourDepth::kEight), 64);
  EXPECT_LE(ColourPairsNeeded(ColourDepth::kSixteen), 256);
  for (ColourDepth depth : {ColourDepth::kEight, ColourDepth::kSixteen}) {
    std::set<int> numbers;
    for (const ColourPair& p : ColourPairs(depth)) {
      EXPECT_GT(p.number, 0);
      EXPECT_LT(p.number, ColourPairsNeeded(depth));
      EXPECT_TRUE(numbers.insert(p.number).second);
    }
  }
}

TEST(ShowCell, WithoutColoursSelectionAndBarDifferAndShadowsStayDark) {
  const TerminalTraits mono = Traits(ColourDepth::kNone);
  // The colour scheme's menu bar (15 on 3) and selected title (14 on 9).
  const TerminalCell bar = ShowCell('F', A(15, 3), mono);
  const TerminalCell selected = ShowCell('F', A(14, 9), mono);
  EXPECT_TRUE(bar.look.reverse);
  EXPECT_FALSE(selected.look.reverse);
  // The black-and-white scheme's bar (15 on 7) and selection (15 on 0).
  EXPECT_TRUE(ShowCell('F', A(15, 7), mono).look.reverse);
  EXPECT_FALSE(ShowCell('F', A(15, 0), mono).look.reverse);
  // Plain text on the blue or black screen.
  EXPECT_EQ(ShowCell('a', A(7, 1), mono).look, CellLook{});
  EXPECT_EQ(ShowCell('a', A(7, 0), mono).look, CellLook{});
  // A shadow is black blocks on black: a dark blank, not a bright bar.
  const TerminalCell shadow = ShowCell(219, A(0, 0), mono);
  EXPECT_EQ(shadow.glyph, (CellGlyph{CellGlyph::kText, U' '}));
  EXPECT_FALSE(shadow.look.reverse);
  // A character in its background colour is hidden in colour too.
  EXPECT_EQ(ShowCell('x', A(3, 3), Traits(ColourDepth::kSixteen)).glyph.ch, U' ');
  EXPECT_EQ(ShowCell('x', A(11, 3), Traits(ColourDepth::kSixteen)).glyph.ch, U'x');
}

// The hint line speaks of the highlighted letter: without colours the hot
// letters of the bar and the pull-downs must still stand out from their labels.
TEST(ShowCell, WithoutColoursHotLettersAreMarked) {
  const TerminalTraits mono = Traits(ColourDepth::kNone);
  const TerminalCell label = ShowCell('i', A(15, 3), mono);  // menu text
  const TerminalCell hot = ShowCell('F', A(14, 3), mono);    // its hot letter
  EXPECT_NE(hot.look, label.look);
  EXPECT_TRUE(hot.look.underline);
  EXPECT_FALSE(label.look.underline);
  // The selected title keeps its own look, and a yellow window's blanks and
  // lines are not underlined.
  EXPECT_FALSE(ShowCell('F', A(14, 9), mono).look.underline);
  EXPECT_FALSE(ShowCell(' ', A(14, 3), mono).look.underline);
  EXPECT_FALSE(ShowCell(205, A(14, 3), mono).look.underline);
  // Colour terminals show the colours.
  EXPECT_FALSE(ShowCell('F', A(14, 3), Traits(ColourDepth::kEight)).look.underline);
}

TEST(ShowCell, GlyphsFallBackToLineDrawingThenToAscii) {
  const TerminalTraits ascii = Traits(ColourDepth::kSixteen, false);
  struct Case {
    uint8_t byte;
    CellGlyph utf8;
    CellGlyph inAscii;
  };
  for (const Case& c : {
           Case{'A', {CellGlyph::kText, U'A'}, {CellGlyph::kText, U'A'}},
           Case{201, {CellGlyph::kText, U'\u2554'}, {CellGlyph::kLineDrawing, U'l'}},
           Case{205, {CellGlyph::kText, U'\u2550'}, {CellGlyph::kLineDrawing, U'q'}},
           Case{179, {CellGlyph::kText, U'\u2502'}, {CellGlyph::kLineDrawing, U'x'}},
           Case{217, {CellGlyph::kText, U'\u2518'}, {CellGlyph::kLineDrawing, U'j'}},
           Case{219, {CellGlyph::kText, U'\u2588'}, {CellGlyph::kLineDrawing, U'0'}},
           Case{176, {CellGlyph::kText, U'\u2591'}, {CellGlyph::kLineDrawing, U'a'}},
           // The editor's line-break and end marks: signs, not letters.
           Case{20, {CellGlyph::kText, U'\u00B6'}, {CellGlyph::kText, U'\\'}},
           Case{174, {CellGlyph::kText, U'\u00AB'}, {CellGlyph::kText, U'<'}},
           Case{175, {CellGlyph::kText, U'\u00BB'}, {CellGlyph::kText, U'>'}},
       }) {
    SCOPED_TRACE(static_cast<int>(c.byte));
    EXPECT_EQ(ShowCell(c.byte, A(7, 1), Traits(ColourDepth::kSixteen)).glyph, c.utf8);
    EXPECT_EQ(ShowCell(c.byte, A(7, 1), ascii).glyph, c.inAscii);
  }
  // A locale that has the character (Latin-1 has the pilcrow) shows it.
  TerminalTraits latin1 = ascii;
  latin1.localeShows.set(20);
  EXPECT_EQ(ShowCell(20, A(4, 3), latin1).glyph, (CellGlyph{CellGlyph::kText, U'\u00B6'}));
}

TEST(ShowSecondHalf, LinesAndBlocksGoOnAcrossADoubledCellOtherCharactersDoNot) {
  const TerminalTraits utf8 = Traits(ColourDepth::kSixteen);
  for (const int line : {196, 205, 219, 220, 223, 176, 178}) {
    const TerminalCell first = ShowCell(line, A(7, 1), utf8);
    EXPECT_EQ(ShowSecondHalf(line, first).glyph, first.glyph) << int(line);
  }
  for (const int other : {int{'K'}, int{' '}, 179, 201, 20}) {
    const TerminalCell first = ShowCell(other, A(14, 4), utf8);
    const TerminalCell second = ShowSecondHalf(other, first);
    EXPECT_EQ(second.glyph, (CellGlyph{CellGlyph::kText, U' '})) << int(other);
    EXPECT_EQ(second.look, first.look);
  }
}

TEST(TooSmallNotice, FitsEveryTerminalAndNamesItsSize) {
  for (const auto& [columns, rows] : {std::pair{79, 25}, std::pair{60, 20}, std::pair{40, 10},
                                      std::pair{20, 5}, std::pair{8, 2}, std::pair{1, 1}}) {
    SCOPED_TRACE(::testing::Message() << columns << " x " << rows);
    const auto lines = TooSmallNotice(columns, rows, true);
    EXPECT_LE(static_cast<int>(lines.size()), rows);
    EXPECT_FALSE(lines.empty());
    for (const std::string& l : lines) EXPECT_LE(static_cast<int>(l.size()), columns) << l;
  }
  std::string joined;
  for (const std::string& l : TooSmallNotice(40, 10, true)) joined += l + " ";
  EXPECT_EQ(joined,
            "KEYLARK needs a terminal of at least 80 x 25; this one is 40 x 10. Please enlarge it. "
            "Until then, keys are ignored. Ctrl-C ends the program. ");
  // A size is never split over two lines.
  for (const auto& [columns, rows] : {std::pair{40, 10}, std::pair{30, 10}, std::pair{20, 8}}) {
    int whole = 0;
    for (const std::string& l : TooSmallNotice(columns, rows, true)) {
      whole += l.find("80 x 25") != std::string::npos;
      whole += l.find(std::to_string(columns) + " x " + std::to_string(rows)) != std::string::npos;
    }
    EXPECT_EQ(whole, 2) << columns << " x " << rows;
  }
  // A secured system keeps the candidate in: no word of Ctrl-C then.
  for (const std::string& l : TooSmallNotice(80, 24, false)) {
    EXPECT_EQ(l.find("Ctrl-C"), std::string::npos);
  }
}

}  // namespace
}  // namespace keylark
