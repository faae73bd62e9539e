/*
 * Tests RunMenuBar and TitleColumn against the program's own menu tables, using a Harness on the
 * headless platform. Each test types a key script and then checks the returned title and item, the
 * screen text and the cell attributes. When the script runs out while a pull-down is open,
 * ScriptExhausted is thrown, which leaves the pull-down drawn for inspection. A fresh Harness is
 * used when a test needs an unchanged screen after such a throw.
 */
#include "screen/menu.h"

#include "scenarios/support.h"

namespace keylark {
namespace {

using testing::Harness;

class MenuTest : public ::testing::Test {
 protected:
  Harness h;
  int title = 1;
  int item = 0;
  // Builds the colours in the order MenuColours declares them.
  MenuColours Colours() {
    const ColourScheme& c = h.st.ColourScheme;
    return {c.MenuForeground, c.MenuBackground, c.MenuSelectionForeground,
            c.MenuSelectionBackground, c.MenuHotForeground};
  }
  // Uses '^' as the marker and no shadow; title keeps its value from the last run unless a test
  // resets it.
  void Run(const std::string& keys) {
    h.pc.Type(keys);
    RunMenuBar(h.st.Ui(), h.st.MenuTables, '^', 0, Colours(), title, item);
  }
};

TEST_F(MenuTest, TitlesStartAtTheirColumnsWithTheHotLetterColoured) {
  Run("{Esc}");
  // Each column is the one before plus the title's length with its marker plus 2: "^Files" (6)
  // gives 3 + 8 = 11, and "^Practice" (9) gives 11 + 11 = 22.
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
  // Enter opens Files, then the script ends inside the pull-down, so it stays on the screen.
  EXPECT_THROW(RunMenuBar(h.st.Ui(), h.st.MenuTables, '^', 0, Colours(), title, item),
               ScriptExhausted);
  // Files at column 3 gives left 1; right 17 means the longest label is 14; bottom 14 means 10
  // items on rows 4 to 13; the shadow lies in the saved area up to row 15 and column 19.
  EXPECT_EQ(h.pc.Screen().CharAt(3, 1), 218);
  EXPECT_EQ(h.pc.Screen().CharAt(3, 17), 191);
  EXPECT_EQ(h.pc.Screen().CharAt(14, 17), 217);
  EXPECT_EQ(h.Text(4, 3, 4), "List");
  EXPECT_EQ(h.Text(13, 3, 4), "Quit");
  EXPECT_EQ(h.pc.Screen().CharAt(15, 19), 219);  // shadow
  EXPECT_EQ(h.Attr(4, 2), Harness::A(14, 9));    // item 1 highlighted across the row
  // The first harness still shows the pull-down, so the restore check needs a fresh one.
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
  // Left from title 1 wraps to title 7, whose pull-down opens at once with item 1 selected.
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
  // Help starts at column 49, so the window spans 47 to 77, with 9 items and a bottom at row 13.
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
  // Quit at column 56 with a 31-character label would end at column 87, so it is moved to 45..78;
  // two items put the bottom at row 6 and the shadow at row 7, column 80.
  EXPECT_EQ(h.pc.Screen().CharAt(3, 76 - 31), 218);
  EXPECT_EQ(h.pc.Screen().CharAt(7, 80), 219);
}

}  // namespace
}  // namespace keylark
