/*
 * Checks TextScreen through its public calls only: each test builds a fresh screen, drives the
 * cursor, colours or raw bytes, and reads the result back through CharAt, AttrAt, RowText,
 * PeekByte or the cursor getters. Together they cover pending wrap, scrolling inside the region,
 * attribute packing, the 160-byte row layout, error 5 on bad positions or colours, and Clear.
 */
#include "platform/text_screen.h"

#include <gtest/gtest.h>

#include "platform/platform_error.h"

namespace keylark {
namespace {

TEST(TextScreen, CharacterInLastColumnLeavesCursorPendingUntilNextCharacter) {
  TextScreen s;
  s.Locate(5, 79);
  // 'a' goes to column 79 and 'b' to column 80; 'b' leaves the wrap pending instead of moving to
  // row 6.
  s.Print("ab");
  EXPECT_EQ(s.CursorRow(), 5);
  EXPECT_EQ(s.CursorColumn(), 80);
  EXPECT_TRUE(s.PendingWrap());
  s.Print("c");
  EXPECT_EQ(s.CharAt(5, 80), 'b');
  EXPECT_EQ(s.CharAt(6, 1), 'c');
  EXPECT_EQ(s.CursorRow(), 6);
  EXPECT_EQ(s.CursorColumn(), 2);
}

TEST(TextScreen, EightyBlanksAtRowTwentyFiveDoNotScroll) {
  TextScreen s;
  s.Locate(24, 1);
  s.Print("keep");
  s.Locate(25, 1);
  // The 80th blank lands in column 80 and only sets the pending wrap, so no scroll happens and row
  // 24 keeps its text.
  s.Print(std::string(80, ' '));
  EXPECT_EQ(s.RowText(24).substr(0, 4), "keep");
}

TEST(TextScreen, NewLineScrollsOnlyTheScrollingRegion) {
  TextScreen s;
  for (int r = 1; r <= 25; ++r) {
    s.Locate(r, 1);
    s.Print(std::string(1, static_cast<char>('A' + r - 1)));
  }
  s.SetScrollRegion(5, 10);
  s.Color(7, 1);
  s.Locate(10, 1);
  s.NewLine();
  EXPECT_EQ(s.CharAt(4, 1), 'D');  // above the region: untouched
  // Row r first held the letter 'A' + r - 1, so row 6's 'F' has moved up to row 5.
  EXPECT_EQ(s.CharAt(5, 1), 'F');  // moved up one row
  EXPECT_EQ(s.CharAt(9, 1), 'J');
  EXPECT_EQ(s.CharAt(10, 1), ' ');  // new blank line in current colours
  EXPECT_EQ(s.AttrAt(10, 1), TextScreen::MakeAttribute(7, 1));
  EXPECT_EQ(s.CharAt(11, 1), 'K');  // below the region: untouched
  EXPECT_EQ(s.CursorRow(), 10);
}

TEST(TextScreen, AttributeByteHoldsForegroundBackgroundAndBlink) {
  EXPECT_EQ(TextScreen::MakeAttribute(7, 0), 0x07);
  // Background 3 goes in the high nibble and foreground 14 in the low nibble: 0x30 | 0x0E = 0x3E.
  EXPECT_EQ(TextScreen::MakeAttribute(14, 3), 0x3E);
  EXPECT_EQ(TextScreen::MakeAttribute(23, 9), 0x80 | 0x10 | 7);  // blinking white on 9 -> 1
  // A background above 7 always looks the same as its value mod 8.
  EXPECT_EQ(TextScreen::MakeAttribute(15, 9), TextScreen::MakeAttribute(15, 1));
}

TEST(TextScreen, RawBytesFollowTheAdapterLayout) {
  TextScreen s;
  s.Color(14, 3);
  s.Locate(3, 5);
  s.Print("Z");
  // Row 3, column 5: 2 * 160 + 4 * 2 = 328, with the attribute byte at 329.
  const int offset = (3 - 1) * 160 + (5 - 1) * 2;
  EXPECT_EQ(s.PeekByte(offset), 'Z');
  EXPECT_EQ(s.PeekByte(offset + 1), 0x3E);
  s.PokeByte(offset, 'Q');
  s.PokeByte(offset + 1, 0x07);
  EXPECT_EQ(s.CharAt(3, 5), 'Q');
  EXPECT_EQ(s.AttrAt(3, 5), 0x07);
}

TEST(TextScreen, OffScreenPositionAndBadColourAreIllegalFunctionCalls) {
  TextScreen s;
  for (auto [r, c] : std::initializer_list<std::pair<int, int>>{{0, 1}, {26, 1}, {1, 0}, {1, 81}}) {
    try {
      s.Locate(r, c);
      ADD_FAILURE() << r << "," << c;
    } catch (const PlatformError& e) {
      EXPECT_EQ(e.Number(), err::kIllegalFunctionCall);
    }
  }
  EXPECT_THROW(s.Color(32, 0), PlatformError);
  s.SetWidth(40);
  EXPECT_THROW(s.Locate(1, 41), PlatformError);
  // After SetWidth(40), column 40 is the last valid column and must not throw.
  s.Locate(1, 40);
}

TEST(TextScreen, ClearUsesCurrentColoursAndHomesToRegionTop) {
  TextScreen s;
  s.SetScrollRegion(3, 25);
  s.Color(7, 1);
  s.Clear();
  // Background 1 and foreground 7 give 0x17 in every cell.
  EXPECT_EQ(s.AttrAt(1, 1), 0x17);
  EXPECT_EQ(s.AttrAt(25, 80), 0x17);
  EXPECT_EQ(s.CursorRow(), 3);
}

}  // namespace
}  // namespace keylark
