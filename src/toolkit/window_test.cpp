/*
 * Tests framed-window drawing and the save and restore of a screen area. Each test draws on a
 * fresh TextScreen, then reads characters and attributes back cell by cell, with Cells joining a
 * row span into a string for title checks. The last test saves an area, draws a dialog over it,
 * restores it and compares all screen bytes with a copy taken before.
 */
#include "toolkit/window.h"

#include <gtest/gtest.h>

#include <utility>

#include "toolkit/screen_area.h"

namespace keylark {
namespace {

// The characters of a row between two columns, both included.
std::string Cells(const TextScreen& s, int row, std::pair<int, int> columns) {
  std::string out;
  // Both ends are included, so {22, 30} yields nine characters.
  for (int c = columns.first; c <= columns.second; ++c) {
    out.push_back(static_cast<char>(s.CharAt(row, c)));
  }
  return out;
}

TEST(DrawWindow, DialogWithTitleAndSolidShadow) {
  TextScreen s;
  DrawWindow(s, {10, 20, 15, 60}, {14, 3, 0, 1, 0, 0}, " WARNING ");
  EXPECT_EQ(s.CharAt(10, 20), 201);
  EXPECT_EQ(s.CharAt(10, 21), 185);
  // The title starts two columns in, after the corner and the title-left character at column 21.
  EXPECT_EQ(Cells(s, 10, {22, 30}), " WARNING ");
  EXPECT_EQ(s.CharAt(10, 31), 204);
  EXPECT_EQ(s.CharAt(10, 32), 205);
  EXPECT_EQ(s.CharAt(10, 60), 187);
  EXPECT_EQ(s.CharAt(12, 20), 186);
  EXPECT_EQ(s.CharAt(12, 40), ' ');
  EXPECT_EQ(s.AttrAt(12, 40), TextScreen::MakeAttribute(14, 3));
  // A solid shadow lies one row down and two columns right: columns 61 and 62 from row 11 to 16,
  // then row 16 from column 22, leaving column 21 untouched.
  for (int r = 11; r <= 16; ++r) {
    for (int c : {61, 62}) {
      EXPECT_EQ(s.CharAt(r, c), 219);
      EXPECT_EQ(s.AttrAt(r, c), 0);
    }
  }
  for (int c = 22; c <= 62; ++c) EXPECT_EQ(s.CharAt(16, c), 219) << c;
  EXPECT_EQ(s.CharAt(16, 21), ' ');
  EXPECT_EQ(s.Foreground(), 14);
}

TEST(DrawWindow, OutOfRangeArgumentsAreCorrected) {
  TextScreen s;
  // Every field is out of range; the frame is clipped to rows 1 to 25 and columns 1 to 80, and the
  // colours fall back to 7 on 0.
  DrawWindow(s, {0, 0, 30, 85}, {16, 9, 12, 6, 17, 4}, "");
  EXPECT_EQ(s.CharAt(1, 1), 218);
  EXPECT_EQ(s.CharAt(1, 80), 191);
  EXPECT_EQ(s.CharAt(25, 1), 192);
  EXPECT_EQ(s.CharAt(25, 80), 217);
  EXPECT_EQ(s.AttrAt(5, 5), TextScreen::MakeAttribute(7, 0));
}

TEST(DrawWindow, TitleMustFitWithTwoCellsToSpare) {
  TextScreen s;
  DrawWindow(s, {5, 10, 8, 20}, {14, 3, 0, 1, -1, 0}, "123456");  // 20 - 10 - 4 = 6: fits
  EXPECT_EQ(Cells(s, 5, {12, 17}), "123456");
  TextScreen t;
  DrawWindow(t, {5, 10, 8, 20}, {14, 3, 0, 1, -1, 0}, "1234567");
  // The title is dropped, so the top border between the corners holds only its edge character.
  EXPECT_EQ(Cells(t, 5, {11, 19}), std::string(9, '\xCD'));
}

TEST(DrawWindow, LayoutsSplitPanesAndPlaceDividers) {
  TextScreen s;
  DrawWindow(s, {1, 1, 6, 22}, {7, 0, 4, 0, -1, 0}, "");  // w = 20: panes of 10 and 9
  EXPECT_EQ(s.CharAt(1, 12), 194);
  EXPECT_EQ(s.CharAt(3, 12), 179);
  EXPECT_EQ(s.CharAt(6, 12), 193);
  TextScreen t;
  DrawWindow(t, {1, 1, 6, 23}, {7, 0, 4, 0, -1, 0}, "");  // w = 21: 10 and 10
  EXPECT_EQ(t.CharAt(1, 12), 194);
  TextScreen five7;
  // Layout 5 puts its divider on row 4 for rows 1 to 7, and on row 5 for rows 1 to 8.
  DrawWindow(five7, {1, 1, 7, 10}, {7, 0, 5, 0, -1, 0}, "");
  EXPECT_EQ(five7.CharAt(4, 1), 195);
  TextScreen five8;
  DrawWindow(five8, {1, 1, 8, 10}, {7, 0, 5, 0, -1, 0}, "");
  EXPECT_EQ(five8.CharAt(5, 1), 195);
  TextScreen style4;
  DrawWindow(style4, {1, 1, 8, 20}, {7, 0, 6, 4, -1, 0}, "");
  EXPECT_EQ(style4.CharAt(5, 1), 199);
  EXPECT_EQ(style4.CharAt(5, 11), 197);  // w = 18: the inner vertical at column 11
  EXPECT_EQ(style4.CharAt(1, 11), 209);
}

TEST(DrawWindow, SeeThroughShadowKeepsCharactersInGrey) {
  TextScreen s;
  s.Color(14, 1);
  s.Locate(11, 61);
  s.Print("AB");
  // Shadow 16 keeps the 'A' printed in 14 on 1 but sets its attribute to 7; the bottom shadow row
  // gets 7 as well.
  DrawWindow(s, {10, 20, 15, 60}, {14, 3, 0, 1, 16, 0}, "");
  EXPECT_EQ(s.CharAt(11, 61), 'A');
  EXPECT_EQ(s.AttrAt(11, 61), 7);
  EXPECT_EQ(s.AttrAt(16, 22), 7);
}

TEST(DrawWindow, OpeningEffectStillEndsWithTheFullWindow) {
  TextScreen s;
  DrawWindow(s, {5, 10, 15, 70}, {14, 3, 0, 1, -1, 2}, "");
  EXPECT_EQ(s.CharAt(5, 10), 201);
  EXPECT_EQ(s.CharAt(10, 40), ' ');
  EXPECT_EQ(s.CharAt(15, 70), 188);
  TextScreen tall;
  // Five columns wide and nineteen rows tall.
  DrawWindow(tall, {2, 30, 20, 34}, {14, 3, 0, 1, -1, 1}, "");  // taller than wide
  EXPECT_EQ(tall.CharAt(20, 34), 188);
}

TEST(ScreenArea, SizesAndAnExactRoundTrip) {
  EXPECT_EQ(ScreenAreaSize({.top = 5, .left = 5, .bottom = 5, .right = 5}), 2);
  // Two bytes per cell: 23 rows of 80 columns give 3680.
  EXPECT_EQ(ScreenAreaSize({.top = 3, .left = 1, .bottom = 25, .right = 80}), 3680);
  TextScreen s;
  s.Color(10, 2);
  s.Locate(12, 30);
  s.Print("saved text");
  s.Color(3, 4);
  s.Locate(1, 1);
  ScreenAreaBuffer buffer;
  const ScreenRect area{.top = 10, .left = 25, .bottom = 17, .right = 65};
  SaveScreenArea(s, area, buffer, ScreenSegment(s));
  // Rows are 41 cells of two bytes, 82 bytes; the character comes first, then its attribute.
  EXPECT_EQ(buffer[(12 - 10) * 82 + (30 - 25) * 2], 's');
  EXPECT_EQ(buffer[(12 - 10) * 82 + (30 - 25) * 2 + 1], TextScreen::MakeAttribute(10, 2));
  const TextScreen before = s;
  // The window with its shadow reaches row 17 and column 65, inside the saved area.
  DrawWindow(s, {10, 25, 16, 63}, {14, 3, 0, 1, 0, 0}, " X ");
  s.Color(3, 4);
  s.Locate(1, 1);
  RestoreScreenArea(s, area, buffer, ScreenSegment(s));
  // The restore must match every byte, and leave the cursor and colour as set just before it.
  for (int off = 0; off < TextScreen::kBytes; ++off)
    ASSERT_EQ(s.PeekByte(off), before.PeekByte(off));
  EXPECT_EQ(s.CursorRow(), 1);
  EXPECT_EQ(s.Foreground(), 3);
  EXPECT_EQ(ScreenSegment(s), 0xB800);
}

}  // namespace
}  // namespace keylark
