// The mouse as every screen meets it: read only by the screens that ask for
// it, clicks made double by time and place, the notches of a wheel turn
// gathered, and nothing at all while the system is locked.
#include <gtest/gtest.h>

#include <vector>

#include "platform/headless/headless.h"
#include "platform/platform_error.h"

namespace keylark {
namespace {

using Kind = MouseEvent::Kind;

// Builds the expected event. Steps defaults to 1, a single click or wheel notch, and is larger
// only for a gathered wheel turn.
MouseEvent At(Kind kind, int row, int column, int steps = 1) {
  return MouseEvent{kind, row, column, steps};
}

// What WaitInput gives for a script, read to its end.
std::vector<Input> InputsOf(const std::string& script) {
  // A fresh platform for each script, so that no click or wheel notch from one case can pair or
  // gather with another's.
  HeadlessPlatform p;
  p.Type(script);
  std::vector<Input> out;
  while (p.KeysLeft() > 0) out.push_back(p.WaitInput());
  return out;
}

// Keeps only the inputs that carry a mouse event, so a case can be compared without its keys.
std::vector<MouseEvent> EventsOf(const std::string& script) {
  std::vector<MouseEvent> out;
  for (const Input& in : InputsOf(script)) {
    if (in.mouse) out.push_back(*in.mouse);
  }
  return out;
}

TEST(KeyScript, MouseEventsNameTheirCell) {
  // The parser turns a DoubleClick into two plain Clicks at the same cell. Only reading them
  // through WaitInput makes the second one a DoubleClick.
  const auto keys = ParseKeyScript("{Click 2,50}{DoubleClick 7,4}{WheelUp 9,10}{WheelDown 25,80}");
  const std::vector<MouseEvent> expected = {At(Kind::Click, 2, 50), At(Kind::Click, 7, 4),
                                            At(Kind::Click, 7, 4), At(Kind::WheelUp, 9, 10),
                                            At(Kind::WheelDown, 25, 80)};
  ASSERT_EQ(keys.size(), expected.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(keys[i].key, "");
    EXPECT_EQ(keys[i].mouse, expected[i]) << i;
  }
  // Rows run from 1 to 25 and columns from 1 to 80. These scripts are refused for a missing
  // number, a row or column past those bounds, stray or spaced characters, a sign, an empty field,
  // or a number too large to fit.
  for (const char* bad : {"{Click 2}", "{Click}", "{Click 0,5}", "{Click 26,1}", "{Click 2,81}",
                          "{Click a,b}", "{Click 2,5x}", "{WheelDown 3;4}", "{Click 2, 5}",
                          "{Click +2,5}", "{Click 2,,5}", "{Click 4294967298,5}"}) {
    EXPECT_THROW(ParseKeyScript(bad), std::invalid_argument) << bad;
  }
}

TEST(Mouse, KeysAndMouseEventsArriveInTheirOrder) {
  const std::vector<Input> in = InputsOf("a{Click 2,50}b{WheelUp 9,9}c");
  ASSERT_EQ(in.size(), 5U);
  EXPECT_EQ(in[0].key, "a");
  EXPECT_EQ(in[1].mouse, At(Kind::Click, 2, 50));
  EXPECT_EQ(in[2].key, "b");
  EXPECT_EQ(in[3].mouse, At(Kind::WheelUp, 9, 9));
  EXPECT_EQ(in[4].key, "c");
}

TEST(Mouse, ScreensThatReadKeysAloneNeverSeeTheMouse) {
  HeadlessPlatform p;
  // WaitKey passes over the two mouse events before x, and PollKey passes over the double click
  // after it, leaving nothing queued.
  p.Type("{Click 2,50}{WheelDown 9,9}x{DoubleClick 3,3}");
  EXPECT_EQ(p.WaitKey(), "x");
  EXPECT_EQ(p.PollKey(), "");
  EXPECT_EQ(p.KeysLeft(), 0U);
  // Nor do they take the mouse of the screens that read it next.
  p.Type("{WheelDown 9,9}{WheelDown 9,9}y");
  // Both notches typed after the keys-only reads come back gathered, with steps 2, before y.
  EXPECT_EQ(p.WaitInput().mouse, At(Kind::WheelDown, 9, 9, 2));
  EXPECT_EQ(p.WaitKey(), "y");
}

TEST(Mouse, ASecondClickSoonInTheSameCellIsADoubleClick) {
  struct Case {
    const char* script;
    std::vector<Kind> kinds;
  };
  // A pair needs the same cell and a short gap: a 0.3 second wait still pairs but 0.5 does not. A
  // key typed between the clicks does not break the pair.
  const Case cases[] = {
      {"{Click 7,4}{Click 7,4}", {Kind::Click, Kind::DoubleClick}},
      {"{DoubleClick 7,4}", {Kind::Click, Kind::DoubleClick}},
      {"{Click 7,4}{Wait 0.3}{Click 7,4}", {Kind::Click, Kind::DoubleClick}},
      {"{Click 7,4}{Wait 0.5}{Click 7,4}", {Kind::Click, Kind::Click}},
      {"{Click 7,4}{Click 7,5}", {Kind::Click, Kind::Click}},
      {"{Click 7,4}{Click 8,4}", {Kind::Click, Kind::Click}},
      {"{Click 7,4}x{Click 7,4}", {Kind::Click, Kind::DoubleClick}},
      // A third click starts a new pair.
      {"{DoubleClick 7,4}{Click 7,4}", {Kind::Click, Kind::DoubleClick, Kind::Click}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    std::vector<Kind> kinds;
    for (const MouseEvent& e : EventsOf(c.script)) kinds.push_back(e.kind);
    EXPECT_EQ(kinds, c.kinds);
  }
}

TEST(Mouse, TheNotchesOfOneWheelTurnArriveAsOneEvent) {
  struct Case {
    const char* script;
    std::vector<MouseEvent> events;
  };
  // Notches gather while the direction holds and no wait parts them; 0.2 seconds does. The first
  // notch's cell is kept: the notch at row 10 joins a turn reported at row 9.
  const Case cases[] = {
      {"{WheelDown 9,9}{WheelDown 9,9}{WheelDown 10,9}", {At(Kind::WheelDown, 9, 9, 3)}},
      {"{WheelDown 9,9}{Wait 0.2}{WheelDown 9,9}",
       {At(Kind::WheelDown, 9, 9), At(Kind::WheelDown, 9, 9)}},
      {"{WheelDown 9,9}{WheelUp 9,9}", {At(Kind::WheelDown, 9, 9), At(Kind::WheelUp, 9, 9)}},
      {"{WheelUp 9,9}{WheelUp 9,9}{Click 9,9}{Click 9,9}",
       {At(Kind::WheelUp, 9, 9, 2), At(Kind::Click, 9, 9), At(Kind::DoubleClick, 9, 9)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(EventsOf(c.script), c.events);
  }
  // What came after a turn is not lost.
  const std::vector<Input> in = InputsOf("{WheelUp 9,9}{WheelUp 9,9}k");
  ASSERT_EQ(in.size(), 2U);
  EXPECT_EQ(in[1].key, "k");
}

TEST(Mouse, TheTerminalReportsItOnlyWhileAScreenReadsIt) {
  HeadlessPlatform p;
  // Reporting follows the last kind of read: WaitInput turns it on and WaitKey turns it off again.
  EXPECT_FALSE(p.MouseReported());
  p.Type("abc");
  p.WaitInput();
  EXPECT_TRUE(p.MouseReported());
  p.WaitKey();
  EXPECT_FALSE(p.MouseReported());
  p.WaitInput();
  EXPECT_TRUE(p.MouseReported());
}

TEST(Mouse, IsOffWhileTheSystemIsLocked) {
  HeadlessPlatform p;
  bool locked = true;
  p.SetMouseOffWhen([&] { return locked; });
  // While the predicate is true, both mouse events before k are dropped and reporting stays off.
  // The click after k waits for the lock to lift.
  p.Type("{Click 2,50}{WheelDown 9,9}k{Click 2,50}");
  EXPECT_EQ(p.WaitInput().key, "k");
  EXPECT_FALSE(p.MouseReported());
  locked = false;
  EXPECT_EQ(p.WaitInput().mouse, At(Kind::Click, 2, 50));
  EXPECT_TRUE(p.MouseReported());
}

TEST(Mouse, CtrlCEndsTheProgramWhereTheMouseIsReadToo) {
  HeadlessPlatform p;
  // Ctrl-C throws EndProgram from WaitInput until the predicate below makes it a key, returned as
  // byte 0x03.
  p.Type("{Ctrl-C}{Ctrl-C}");
  EXPECT_THROW(p.WaitInput(), EndProgram);
  p.SetCtrlCIsKeyWhen([] { return true; });
  EXPECT_EQ(p.WaitInput().key, "\x03");
}

}  // namespace
}  // namespace keylark
