/*
 * Checks PrintoutAsText against a table of printer byte strings and the text each one should give,
 * with overstrike on, and then checks one case with overstrike off. Each failure message carries
 * the case's description.
 */
#include "platform/printer/printout_text.h"

#include <gtest/gtest.h>

namespace keylark {
namespace {

TEST(PrintoutAsText, WhatThePrinterPutsOnPaper) {
  struct Case {
    const char* what;
    std::string printout;
    std::string text;
  };
  // Strings are split after a hex escape that is followed by a hex-digit letter, as in "\x0e" "A",
  // because otherwise the escape would swallow that letter.
  const Case cases[] = {
      {"lines", "ONE\r\nTWO\r\n", "ONE\nTWO\n"},
      {"a bare line feed moves down a line too", "A\r\n\n\r\nB\r\n", "A\n\n\nB\n"},
      {"a line feed also returns the carriage", "AB\nC\r\n", "AB\nC\n"},
      {"double width spreads the letters", "\x0e  AB C\x14 D\r\n", "    A B   C  D\n"},
      {"a line end ends double width",
       "\x0e"
       "A\r\nBC\r\n",
       "A\nBC\n"},
      {"double strike is overstruck", "\x1bGAB\x1bH C\r\n", "A\bAB\bB C\n"},
      {"blanks are not overstruck", "\x1bG A B\x1bH\r\n", " A\bA B\bB\n"},
      {"other printer commands vanish",
       "A\x1b@B\x07\x7f\x01"
       "C\r\n",
       "ABC\n"},
      {"a return prints over the line", "ABCD\rX Y\r\n", "XBYD\n"},
      {"the same letter twice is darker", "AB\rA\r\n", "A\bAB\n"},
      {"tabs stop every eight columns", "A\tB\r\n", "A       B\n"},
      {"a backspace steps back", "AB\b\bC\r\n", "CB\n"},
      {"a form feed starts a page",
       "A\r\n\x0c"
       "B\r\n",
       "A\n\fB\n"},
      {"the closing form feed adds no page", "A\r\n\x0c\r\n", "A\n"},
      {"trailing blanks and lines go", "A   \r\n\r\n   \r\n", "A\n"},
      {"code page 437 becomes UTF-8", "\x8e\xb0\xc4\r\n", "\xc3\x84\xe2\x96\x91\xe2\x94\x80\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PrintoutAsText(c.printout, true), c.text) << c.what;
  }
}

TEST(PrintoutAsText, WithoutOverstrikeDoubleStrikeIsLeftOut) {
  // Both ways of striking twice, ESC G and a letter struck again after a return, come out as plain
  // letters when overstrike is false.
  EXPECT_EQ(PrintoutAsText("\x1bGAB\x1bH\r\nAB\rAB\r\n", false), "AB\nAB\n");
}

}  // namespace
}  // namespace keylark
