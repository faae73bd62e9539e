// The whole program with the mouse: where it acts, where it must not, and
// that it is off while the system is secured.
#include <string>

#include "scenarios/support.h"

namespace keylark {
namespace {

using testing::Harness;

// The screen the program waits on after the keys (it waits for more).
std::string ScreenAfter(void (*prepare)(Harness&), const std::string& keys) {
  Harness h{Harness::kFresh};
  prepare(h);
  h.pc.Type(keys);
  EXPECT_THROW(MainProgram(h.st), ScriptExhausted) << keys;
  EXPECT_EQ(h.pc.KeysLeft(), 0U) << keys;
  return h.pc.Dump();
}

std::string NumberedLines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "LINE " + std::to_string(i) + "\r\n";
  return text;
}

struct Paged {
  const char* what;
  void (*prepare)(Harness& h);
  const char* keys;  // up to the first "More"
};

const Paged kPagedDisplays[] = {
    {"Files > View contents", [](Harness& h) { h.Put("BIG.MOR", NumberedLines(100)); },
     "xfv{Enter}"},
    {"plain-language practice, the file shown first",
     [](Harness& h) { h.Put("BIG.MOR", NumberedLines(100)); }, "xfc{Enter}y"},
    {"Files > List, 250 practice files",
     [](Harness& h) {
       for (int i = 100; i < 350; ++i) h.Put("NAME" + std::to_string(i) + ".MOR", "E\r\n");
     },
     "xflm"},
    {"Help > General and Getting Started", [](Harness& /*h*/) {}, "xhg"},
};

TEST(ProgramMouse, TheWheelTurnsThePagesOfAPagedDisplayOneATurn) {
  const std::string wheel = "{WheelDown 15,40}";
  const std::string oneTurn = "{WheelDown 15,40}{WheelDown 15,40}{WheelDown 15,40}";
  const std::string twoTurns = "{WheelDown 15,40}{Wait 1}{WheelDown 15,40}";
  for (const Paged& d : kPagedDisplays) {
    SCOPED_TRACE(d.what);
    const std::string keys = d.keys;
    const std::string first = ScreenAfter(d.prepare, keys);
    const std::string second = ScreenAfter(d.prepare, keys + "k");
    const std::string third = ScreenAfter(d.prepare, keys + "kk");
    ASSERT_NE(first, second);
    ASSERT_NE(second, third);
    EXPECT_EQ(ScreenAfter(d.prepare, keys + wheel), second);
    // The notches of one turn turn one page: none is passed unseen.
    EXPECT_EQ(ScreenAfter(d.prepare, keys + oneTurn), second);
    EXPECT_EQ(ScreenAfter(d.prepare, keys + twoTurns), third);
    // Pages do not go back, and a click is no key.
    EXPECT_EQ(ScreenAfter(d.prepare, keys + "{WheelUp 15,40}{Click 25,20}{DoubleClick 9,9}"),
              first);
  }
}

TEST(ProgramMouse, ScreensThatTakeNoMouseStayAsTheyWere) {
  struct Case {
    const char* what;
    const char* keys;
  };
  const Case cases[] = {
      {"the title screen", ""},
      {"Files > List, its question", "xfl"},
      {"Files > Type new, the editor", "xf{Down}{Enter}ab"},
      {"Setup, the speed field", "xss"},
      {"Practice > Type and listen, its first question", "xpt"},
      {"a message prompt", "xfv{Enter}"},
  };
  const std::string mouse = "{Click 12,20}{DoubleClick 5,5}{WheelDown 12,20}{Click 2,49}";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto nothing = [](Harness& /*h*/) {};
    EXPECT_EQ(ScreenAfter(nothing, c.keys + mouse), ScreenAfter(nothing, c.keys));
    // Nor does the terminal report the mouse there: its own selection works.
    Harness h{Harness::kFresh};
    h.pc.Type(c.keys);
    EXPECT_THROW(MainProgram(h.st), ScriptExhausted);
    EXPECT_FALSE(h.pc.MouseReported());
  }
}

TEST(ProgramMouse, ADoubleClickOnAMenuItemIsNoChoiceInTheListThatOpensUnderIt) {
  // Files > Edit contents is on row 7, where the list then shows A1.
  auto files = [](Harness& h) {
    h.Put("A1.MOR", "FIRST\r\n");
    h.Put("A2.MOR", "SECOND\r\n");
  };
  Harness h{Harness::kFresh};
  files(h);
  h.pc.Type("x{Click 2,3}{DoubleClick 7,5}");
  EXPECT_THROW(MainProgram(h.st), ScriptExhausted);
  EXPECT_NE(h.Row(4).find("FILE VIEW SERVICE"), std::string::npos);
  EXPECT_EQ(h.Text(7, 4, 8), "A1      ");
  EXPECT_FALSE(h.pc.ScreenContains("FIRST")) << h.pc.Dump();
  // A double click of its own takes the name, as Enter does.
  Harness g{Harness::kFresh};
  files(g);
  g.pc.Type("x{Click 2,3}{Click 7,5}{Wait 1}{DoubleClick 7,16}");
  EXPECT_THROW(MainProgram(g.st), ScriptExhausted);
  EXPECT_TRUE(g.pc.ScreenContains("SECOND")) << g.pc.Dump();
}

TEST(ProgramMouse, TheMouseIsOffWhileTheSystemIsSecuredAndBackWhenItIsOpen) {
  const std::string secure =
      "xenAnn{Enter}pw{Enter}pw{Enter}"  // enrol
      "esAnn{Enter}pw{Enter}y";          // secure
  const std::string open = "eoAnn{Enter}pw{Enter}y";
  const std::string help = "{Click 2,49}";
  struct Case {
    std::string keys;
    bool helpOpen;
  };
  const Case cases[] = {
      {"x" + help, true},
      {secure + help, false},
      {secure + open + help, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Harness h{Harness::kFresh};
    h.pc.Type(c.keys);
    EXPECT_THROW(MainProgram(h.st), ScriptExhausted);
    EXPECT_EQ(h.Text(4, 49, 7) == "General", c.helpOpen) << h.pc.Dump();
    EXPECT_EQ(h.pc.MouseReported(), c.helpOpen);
  }
}

}  // namespace
}  // namespace keylark
