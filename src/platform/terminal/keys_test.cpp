#include "platform/terminal/keys.h"

#include <curses.h>
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "platform/terminal/cp437.h"

namespace keylark {
namespace {

TEST(DecodeTerminalKey, FunctionKeysBecomeZeroAndScanCode) {
  const std::pair<int, unsigned char> table[] = {{KEY_HOME, 71}, {KEY_UP, 72},    {KEY_PPAGE, 73},
                                                 {KEY_LEFT, 75}, {KEY_RIGHT, 77}, {KEY_END, 79},
                                                 {KEY_DOWN, 80}, {KEY_NPAGE, 81}, {KEY_IC, 82},
                                                 {KEY_DC, 83},   {KEY_F(1), 59},  {KEY_F(10), 68}};
  for (auto [code, scan] : table) {
    EXPECT_EQ(DecodeTerminalKey(true, code), key::Extended(scan)) << code;
  }
  EXPECT_EQ(DecodeTerminalKey(true, KEY_F(12)), "");
}

TEST(DecodeTerminalKey, TypedCharactersBecomePcBytes) {
  EXPECT_EQ(DecodeTerminalKey(false, '\r'), "\r");
  EXPECT_EQ(DecodeTerminalKey(false, '\n'), "\r");
  EXPECT_EQ(DecodeTerminalKey(true, KEY_ENTER), "\r");
  EXPECT_EQ(DecodeTerminalKey(false, 127), "\b");
  EXPECT_EQ(DecodeTerminalKey(false, 8), "\b");
  EXPECT_EQ(DecodeTerminalKey(true, KEY_BACKSPACE), "\b");
  EXPECT_EQ(DecodeTerminalKey(false, 27), "\x1b");
  EXPECT_EQ(DecodeTerminalKey(false, 'q'), "q");
  EXPECT_EQ(DecodeTerminalKey(false, 0x00E9), "\x82");  // e acute
  EXPECT_EQ(DecodeTerminalKey(false, 0x00A3), "\x9c");  // pound sign
  EXPECT_EQ(DecodeTerminalKey(false, 0x4E2D), "");      // nothing in code page 437
  EXPECT_EQ(DecodeTerminalKey(false, 0), "");
}

TEST(Cp437, MarksBlocksAndBoxCharactersShowAsTheirGlyphs) {
  EXPECT_EQ(Cp437ToUnicode(201), U'\u2554');
  EXPECT_EQ(Cp437ToUnicode(219), U'\u2588');
  EXPECT_EQ(Cp437ToUnicode(176), U'\u2591');
  EXPECT_EQ(Cp437ToUnicode(20), U'\u00B6');
  EXPECT_EQ(Cp437ToUnicode(174), U'\u00AB');
  EXPECT_EQ(Cp437ToUnicode(175), U'\u00BB');
  EXPECT_EQ(Cp437ToUnicode('A'), U'A');
  for (int b = 128; b < 256; ++b) {
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<uint8_t>(b))), b);
  }
}

// What follows an Esc that matched no key: how much of it is a control
// sequence (read whole and dropped), and where the typed keys begin again.
TEST(UnknownSequence, ControlSequencesAreReadToTheirEndAndNothingElse) {
  struct Case {
    std::string after;  // the characters after the Esc
    size_t taken;       // how many belong to the sequence (0: the Esc is a key)
  };
  const Case cases[] = {
      {"[<0;57;2MA", 9},  // a mouse report while the mouse is off, then A
      {"[M", 2},          // the old report's introducer: M ends a sequence
      {"[99~x", 4},       // a key of another terminal type
      {"[1;5Px", 5},      // with parameters
      {"OzA", 2},         // SS3 and its one character
      {"x", 0},           // Esc then a typed key
      {"\x1b[A", 0},      // Esc and another Esc
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.after);
    UnknownSequence sequence;
    size_t taken = 0;
    for (const char ch : c.after) {
      const UnknownSequence::Step step = sequence.Take(false, static_cast<unsigned char>(ch));
      if (step == UnknownSequence::Step::kNotOne) break;
      ++taken;
      if (step == UnknownSequence::Step::kDone) break;
    }
    EXPECT_EQ(taken, c.taken);
  }
  // However long the parameters run, the sequence ends.
  UnknownSequence endless;
  EXPECT_EQ(endless.Take(false, '['), UnknownSequence::Step::kMore);
  int taken = 1;
  while (endless.Take(false, '1') == UnknownSequence::Step::kMore) ++taken;
  EXPECT_LE(taken, 64);
}

}  // namespace
}  // namespace keylark
