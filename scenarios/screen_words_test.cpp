// Every screen's own words: the hint each screen shows while it waits, the
// last row of the editor and of every paged display. A screen that shows the
// wrong hint, or leaves its last row blank, tells the user nothing wrong in a
// way no other test sees.
#include <functional>

#include "file_service/editor.h"
#include "guidance/hints.h"
#include "scenarios/support.h"

namespace keylark {
namespace {

using testing::Harness;

// Rows 24 and 25 as the hint of `code` leaves them.
std::pair<std::string, std::string> HintRows(HintCode code) {
  Harness ref;
  ShowHint(ref.st, code);
  return {ref.Row(24), ref.Row(25)};
}

struct HintScreen {
  const char* screen;
  std::function<void(Harness&)> prepare;
  const char* keys;  // from the menu to the screen, where it waits
  HintCode hint;
};

void PutGroup(Harness& h) {
  h.Put("GROUP.DAT", "CQ\r\n");
}
void PutLesson(Harness& h) {
  h.Put("LESSON.MOR", "CQ CQ\r\n");
}
void Nothing(Harness& /*h*/) {}

TEST(ScreenWords, EachScreenShowsItsOwnHintWhileItWaits) {
  const HintScreen screens[] = {
      {"the main menu", Nothing, "", hint::kMenuKeys},
      {"Practice > Groups: the sets", Nothing, "pg", hint::kGroupChoice},
      {"Practice > Groups: make changes?", Nothing, "pg1{Enter}", hint::kMakeChanges},
      {"Practice > Groups: the group length", Nothing, "pg1{Enter}n",
       hint::kNumberOrSingleCharacters},
      {"Practice > Groups: the spaces question", Nothing, "pg1{Enter}n3", hint::kInsertSpaces},
      {"Practice > Groups: a group sent", Nothing, "pg1{Enter}n3nk", hint::kQuickKeys},
      {"Practice > Groups: single symbols copied, Esc", Nothing,
       "pg1{Enter}n{Enter}k{Wait 0.5}{Esc}", hint::kMoreRandomGroups},
      {"Practice > Type and listen: make changes?", Nothing, "pt", hint::kMakeChanges},
      {"Practice > Type and listen: individual or groups", Nothing, "pt{Enter}",
       hint::kCharactersOrGroups},
      {"Practice > Type and listen: individual letters", Nothing, "pt{Enter}i",
       hint::kTypeYourChoice},
      {"Practice > Type and listen: a new group", Nothing, "pt{Enter}g",
       hint::kEnterTwiceWhenComplete},
      {"Practice > Type and listen: retype the last group?", PutGroup, "pt{Enter}g", hint::kRetype},
      {"Practice > Type and listen: pause or continuous", PutGroup, "pt{Enter}gx",
       hint::kContinuousOrBetweenSymbols},
      {"Practice > Type and listen: the group played", PutGroup, "pt{Enter}gxkk{Wait 0.5}{Esc}",
       hint::kPlayAgain},
      {"Files > Practice: the file list", PutLesson, "fc", hint::kSelectOrTypeFileName},
      {"Files > Practice: display the text?", PutLesson, "fc{Enter}", hint::kYesForDisplay},
      {"Files > Listen: any key to listen", PutLesson, "fn{Enter}", hint::kAnyKeyToListen},
      {"Files > View contents, the end of a file", PutLesson, "fv{Enter}", hint::kEscForFileMenu},
      {"Files > Edit contents", PutLesson, "ft{Enter}", hint::kEditKeys},
      {"Tests > Random: make changes?", Nothing, "tr", hint::kMakeChanges},
      {"Setup > W.P.M.", Nothing, "s{Enter}", hint::kFollowTheScreen},
  };
  for (const HintScreen& s : screens) {
    SCOPED_TRACE(s.screen);
    Harness h{Harness::kFresh};
    s.prepare(h);
    h.pc.Type(std::string("x") + s.keys);
    EXPECT_THROW(MainProgram(h.st), ScriptExhausted);
    const auto [row24, row25] = HintRows(s.hint);
    EXPECT_EQ(h.Row(24), row24);
    EXPECT_EQ(h.Row(25), row25);
  }
}

// The editor draws the text down to the row of its end mark, the last row of
// its area included, before and after the text scrolls.
TEST(ScreenWords, TheEditorDrawsItsLastRow) {
  for (const size_t typed : {size_t{659}, size_t{660}, size_t{700}, size_t{719}, size_t{760}}) {
    SCOPED_TRACE(typed);
    std::string letters;
    for (size_t i = 0; i < typed; ++i) letters += static_cast<char>('A' + (i / 7) % 26);
    Harness h;
    std::string text;
    h.pc.Type(letters);
    EXPECT_THROW(EditText(h.st, 9, 20, 10, 70, text, "x"), ScriptExhausted);
    // Rows 9 to 20 hold 60 characters each; the end mark follows the text.
    const size_t rows = typed / 60 + 1;
    const size_t scroll = rows > 12 ? rows - 12 : 0;
    const int markRow = 9 + static_cast<int>(typed / 60 - scroll);
    const int markColumn = 10 + static_cast<int>(typed % 60);
    const size_t first = (typed / 60) * 60;
    EXPECT_EQ(h.Text(markRow, 10, static_cast<int>(typed - first)), letters.substr(first));
    EXPECT_EQ(h.pc.Screen().CharAt(markRow, markColumn), 174);
    // The row above it, full.
    if (markRow > 9) {
      EXPECT_EQ(h.Text(markRow - 1, 10, 60), letters.substr(first - 60, 60));
    }
  }
}

std::string NumberedLines(int count, const char* prefix) {
  std::string text;
  for (int i = 1; i <= count; ++i) {
    char line[32];
    std::snprintf(line, sizeof line, "%s %03d\r\n", prefix, i);
    text += line;
  }
  return text;
}

struct Paged {
  const char* what;
  std::function<void(Harness&)> prepare;
  const char* keys;
  int firstRow, lastRow, column;
  std::function<std::string(int)> rowText;  // what the n-th row (from 1) of the text shows
};

// Each page is full to its last row, and the next page starts with the row
// that follows it: nothing is lost between two pages.
TEST(ScreenWords, EveryPagedDisplayFillsItsLastRowAndLosesNoRowBetweenPages) {
  auto line = [](int n) {
    char text[32];
    std::snprintf(text, sizeof text, "LINE %03d", n);
    return std::string(text);
  };
  auto names = [](int n) {  // the six names of the n-th row of a list
    std::string row;
    for (int k = 1; k <= 6; ++k) {
      char name[32];
      std::snprintf(name, sizeof name, "F%03d        ", (n - 1) * 6 + k);
      row += name;
    }
    return row.substr(0, 68);
  };
  const Paged displays[] = {
      {"Files > View contents", [](Harness& h) { h.Put("BIG.MOR", NumberedLines(60, "LINE")); },
       "fv{Enter}", 9, 21, 5, line},
      {"Files > Practice, the text shown first",
       [](Harness& h) { h.Put("BIG.MOR", NumberedLines(60, "LINE")); }, "fc{Enter}y", 7, 20, 10,
       line},
      {"Files > List, the practice files",
       [](Harness& h) {
         for (int i = 1; i <= 200; ++i) {
           char name[32];
           std::snprintf(name, sizeof name, "F%03d.MOR", i);
           h.Put(name, "x");
         }
       },
       "flm", 7, 22, 4, names},
  };
  for (const Paged& d : displays) {
    SCOPED_TRACE(d.what);
    const int perPage = d.lastRow - d.firstRow + 1;
    for (int page = 1; page <= 2; ++page) {
      SCOPED_TRACE(page);
      Harness h{Harness::kFresh};
      d.prepare(h);
      h.pc.Type(std::string("x") + d.keys + (page == 2 ? "k" : ""));
      EXPECT_THROW(MainProgram(h.st), ScriptExhausted);
      const int firstShown = (page - 1) * perPage + 1;
      for (const int row : {d.firstRow, d.lastRow}) {
        const std::string expected = d.rowText(firstShown + row - d.firstRow);
        EXPECT_EQ(h.Text(row, d.column, static_cast<int>(expected.size())), expected)
            << "row " << row;
      }
    }
  }
}

}  // namespace
}  // namespace keylark
