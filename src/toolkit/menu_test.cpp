#include "toolkit/menu.h"

#include "scenarios/support.h"

namespace keylark {
namespace {

using testing::Harness;

class MenuTest : public ::testing::Test {
 protected:
  Harness h;
  int title = 1;
  int item = 0;
  MenuColours Colours() {
    const ColourScheme& c = h.st.ColourScheme;
    return {c.MenuForeground, c.MenuBackground, c.MenuSelectionForeground,
            c.MenuSelectionBackground, c.MenuHotForeground};
  }
  void Run(const std::string& keys) {
    h.pc.Type(keys);
    RunMenuBar(h.st.Ui(), h.st.MenuTables, '^', 0, Colours(), title, item);
  }
};

TEST_F(MenuTest, TitlesStartAtTheirColumnsWithTheHotLetterColoured) {
  Run("{Esc}");
  const int columns[] = {3, 11, 22, 30, 41, 49, 56};
  const char* names[] = {"Files", "Practice", "Tests", "Examiner", "Setup", "Help", "Quit"};
  for (int t = 0; t < 7; ++t) {
    EXPECT_EQ(TitleColumn(h.st.MenuTables, t + 1), columns[t]);
    EXPECT_EQ(h.Text(2, columns[t], static_cast<int>(std::string(names[t]).size())), names[t]);
  }
  EXPECT_EQ(h.Attr(2, 11), Harness::A(14, 3));  // hot letter P on the hint background
  EXPECT_EQ(h.Attr(2, 12), Harness::A(15, 3));
  EXPECT_EQ(title, 0);
  EXPECT_EQ(item, 0);
}

TEST_F(MenuTest, FilesPullDownGeometryAndRestoredScreen) {
  h.st.WriteAt(10, 5, "under the menu");
  h.pc.Type("{Enter}");
  EXPECT_THROW(RunMenuBar(h.st.Ui(), h.st.MenuTables, '^', 0, Colours(), title, item),
               ScriptExhausted);
  EXPECT_EQ(h.pc.Screen().CharAt(3, 1), 218);
  EXPECT_EQ(h.pc.Screen().CharAt(3, 17), 191);
  EXPECT_EQ(h.pc.Screen().CharAt(14, 17), 217);
  EXPECT_EQ(h.Text(4, 3, 4), "List");
  EXPECT_EQ(h.Text(13, 3, 4), "Quit");
  EXPECT_EQ(h.pc.Screen().CharAt(15, 19), 219);  // shadow
  EXPECT_EQ(h.Attr(4, 2), Harness::A(14, 9));    // item 1 highlighted across the row
  Harness fresh;
  fresh.st.WriteAt(10, 5, "under the menu");
  title = 1;
  fresh.pc.Type("{Enter}{Down}{Enter}");
  RunMenuBar(fresh.st.Ui(), fresh.st.MenuTables, '^', 0, Colours(), title, item);
  EXPECT_EQ(title, 1);
  EXPECT_EQ(item, 2);
  EXPECT_EQ(fresh.Text(10, 5, 14), "under the menu");
  EXPECT_EQ(fresh.pc.Screen().CharAt(3, 1), ' ');
}

TEST_F(MenuTest, HotLettersChooseAndTheLastItemWithTheLetterWins) {
  Run("ft");
  EXPECT_EQ(title, 1);
  EXPECT_EQ(item, 4);  // "Edi^t contents" after "^Type new"
  title = 1;
  Run("hx{Esc}");  // x is no hot letter in Help: refused with the tune
  EXPECT_EQ(h.pc.MusicPlayed(), std::vector<std::string>{kRefusalTune});
  EXPECT_EQ(title, 0);
}

TEST_F(MenuTest, LeftAndRightMoveBetweenPullDownsWithWrapAround) {
  Run("{Enter}{Left}{Down}{Enter}");
  EXPECT_EQ(title, 7);
  EXPECT_EQ(item, 2);
  title = 7;
  Run("{Enter}{Right}{Enter}");
  EXPECT_EQ(title, 1);
  EXPECT_EQ(item, 1);
}

TEST_F(MenuTest, BlankNinthHelpRowIsReachedByEndAndChosenWithEnter) {
  h.pc.Type("h");
  EXPECT_THROW(RunMenuBar(h.st.Ui(), h.st.MenuTables, '^', 0, Colours(), title, item),
               ScriptExhausted);
  EXPECT_EQ(h.pc.Screen().CharAt(3, 47), 218);
  EXPECT_EQ(h.pc.Screen().CharAt(3, 77), 191);
  EXPECT_EQ(h.pc.Screen().CharAt(13, 77), 217);
  EXPECT_EQ(h.pc.Screen().CharAt(14, 79), 219);
  title = 6;
  Harness fresh;
  fresh.pc.Type("h{End}{Enter}");
  RunMenuBar(fresh.st.Ui(), fresh.st.MenuTables, '^', 0, Colours(), title, item);
  EXPECT_EQ(title, 6);
  EXPECT_EQ(item, 9);
}

TEST_F(MenuTest, WidePullDownIsMovedLeftToEndAtColumn78) {
  h.st.MenuTables.Labels[7][1] = "^" + std::string(30, 'w');
  h.pc.Type("q");
  EXPECT_THROW(RunMenuBar(h.st.Ui(), h.st.MenuTables, '^', 0, Colours(), title, item),
               ScriptExhausted);
  EXPECT_EQ(h.pc.Screen().CharAt(3, 78), 191);
  EXPECT_EQ(h.pc.Screen().CharAt(3, 76 - 31), 218);
  EXPECT_EQ(h.pc.Screen().CharAt(7, 80), 219);
}

// The mouse on the bar, from title 1, in a harness of its own.
class MenuMouseTest : public MenuTest {
 protected:
  struct Result {
    int title;
    int item;
    size_t keysLeft;
  };
  Result RunFresh(const std::string& script, int secured = 0) {
    Harness fresh;
    fresh.st.SystemSecured = secured;
    fresh.pc.Type(script);
    int t = 1;
    int i = 0;
    RunMenuBar(fresh.st.Ui(), fresh.st.MenuTables, '^', 0, Colours(), t, i);
    EXPECT_TRUE(fresh.pc.MusicPlayed().empty()) << "the refusal tune for the mouse";
    return {t, i, fresh.pc.KeysLeft()};
  }
};

TEST_F(MenuMouseTest, AClickOnATitleOpensItsPullDownAndAClickOnAnItemChoosesIt) {
  struct Case {
    const char* script;
    int title;
    int item;
  };
  const Case cases[] = {
      {"{Click 2,49}{Click 6,60}", 6, 3},             // Help, its third item
      {"{Click 2,52}{Click 4,48}", 6, 1},             // the title's last letter, inside the border
      {"{Click 2,3}{Click 7,16}", 1, 4},              // Files > Edit contents at its right end
      {"{Click 2,59}{Click 5,62}", 7, 2},             // Quit > Resume
      {"{Click 2,3}{Click 2,22}{Click 4,22}", 3, 1},  // another title's pull-down instead
      {"{DoubleClick 2,49}{Click 4,50}", 6, 1},       // the open title's click changes nothing
      {"{Click 2,11}{Down}{Enter}", 2, 2},            // keys go on where a click left
      {"h{Click 2,56}{Enter}", 7, 1},                 // from a pull-down opened by its letter
      {"{WheelDown 2,49}{Click 9,2}{Click 2,41}{Enter}", 5, 1},  // the wheel and empty space
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const Result r = RunFresh(c.script);
    EXPECT_EQ(r.title, c.title);
    EXPECT_EQ(r.item, c.item);
    EXPECT_EQ(r.keysLeft, 0U);
  }
}

TEST_F(MenuMouseTest, AClickOutsideThePullDownClosesItAndTheBarStays) {
  for (const char* outside : {"{Click 20,70}", "{Click 2,70}", "{Click 2,8}", "{Click 14,18}",
                              "{Click 25,1}", "{Click 1,3}"}) {
    SCOPED_TRACE(outside);
    Harness fresh;
    fresh.st.WriteAt(10, 5, "under the menu");
    fresh.pc.Type(std::string("{Click 2,3}") + outside);
    int t = 1;
    int i = 0;
    EXPECT_THROW(RunMenuBar(fresh.st.Ui(), fresh.st.MenuTables, '^', 0, Colours(), t, i),
                 ScriptExhausted);
    EXPECT_EQ(fresh.Text(10, 5, 14), "under the menu");
    EXPECT_EQ(fresh.pc.Screen().CharAt(3, 1), ' ');
    EXPECT_EQ(fresh.Attr(2, 3), Harness::A(14, 9));  // Files still the current title
    // The bar goes on: Enter opens Files again.
    const Result r = RunFresh(std::string("{Click 2,3}") + outside + "{Enter}{Down}{Enter}");
    EXPECT_EQ(r.title, 1);
    EXPECT_EQ(r.item, 2);
    EXPECT_EQ(r.keysLeft, 0U);
  }
  // The title current when it closes is the one last opened.
  const Result r = RunFresh("{Click 2,3}{Right}{Click 20,70}{Enter}{Enter}");
  EXPECT_EQ(r.title, 2);
  EXPECT_EQ(r.item, 1);
}

TEST_F(MenuMouseTest, ClicksOnTheBorderTheOpenTitleOrABlankItemDoNothing) {
  // The blank ninth Help row stays for the keys that reach it: a click in
  // empty space must not end the program.
  for (const char* inside :
       {"{Click 3,50}", "{Click 4,47}", "{Click 8,77}", "{Click 12,50}", "{Click 13,60}",
        "{Click 2,50}", "{WheelDown 6,60}", "{WheelUp 2,3}"}) {
    SCOPED_TRACE(inside);
    // Still open: Down moves to the second item (on a closed bar it would
    // open Help on the first).
    const Result r = RunFresh(std::string("{Click 2,49}") + inside + "{Down}{Enter}");
    EXPECT_EQ(r.title, 6);
    EXPECT_EQ(r.item, 2);
    EXPECT_EQ(r.keysLeft, 0U);
  }
}

TEST_F(MenuMouseTest, TheMouseIsOffWhileTheSystemIsSecured) {
  const Result r = RunFresh("{Click 2,49}{Click 6,60}{Enter}{Enter}", -1);
  EXPECT_EQ(r.title, 1);
  EXPECT_EQ(r.item, 1);
  EXPECT_EQ(r.keysLeft, 0U);
}

}  // namespace
}  // namespace keylark
