// What the screens show in their corners: long lines, long files, many files,
// and nothing left behind that no longer belongs.
#include <algorithm>
#include <cstdio>

#include "scenarios/golden.h"
#include "scenarios/support.h"

namespace keylark {
namespace {

using testing::Harness;
using testing::MatchesGoldenScreen;

TEST(Screens, ATypedGroupLineLongerThanItsRowPushesTheNextLineBelowIt) {
  Harness h{Harness::kFresh};
  const std::string longLine(100, 'x');  // row 13 from column 10, then 29 on row 14
  // Practice > Type and listen, no changes, groups; no last group yet.
  h.pc.Type("xpt{Enter}g" + longLine + "{Enter}abc{Enter}");
  EXPECT_THROW(MainProgram(h.st), ScriptExhausted);
  EXPECT_EQ(h.Text(14, 1, 29), std::string(29, 'x'));
  EXPECT_EQ(h.Text(15, 10, 3), "abc");

  Harness g{Harness::kFresh};
  g.pc.Type("xpt{Enter}g" + longLine + "{Enter}abc{Enter}{Enter}");
  EXPECT_THROW(MainProgram(g.st), ScriptExhausted);
  EXPECT_EQ(g.Read("GROUP.DAT"), longLine + "\r\nabc\r\n");
}

constexpr char kGuillemet = static_cast<char>(174);  // also the editor's end mark

TEST(Screens, AGuillemetInsideATextIsDrawnAsItselfAndOnlyTheEndMarkEndsTheRepaint) {
  Harness h{Harness::kFresh};
  h.Put("Q.MOR", std::string("QR") + kGuillemet + "ST UV\r\nSECOND\r\n");
  h.pc.Type("xft{Enter}");  // Files > Edit contents, the file
  EXPECT_THROW(MainProgram(h.st), ScriptExhausted);
  EXPECT_EQ(h.Text(6, 10, 8), std::string("QR") + kGuillemet + "ST UV");
  EXPECT_EQ(h.Attr(6, 12), Harness::A(0, h.st.ColourScheme.HintBackground));  // as text
  EXPECT_EQ(h.pc.Screen().CharAt(6, 18), 20);                                 // the line break
  EXPECT_EQ(h.Text(6, 19, 7), std::string("SECOND") + kGuillemet);

  // Typed in the middle of a line, it leaves the rest of the text in view.
  Harness g{Harness::kFresh};
  g.Put("Q.MOR", "ABCDEF\r\n");
  g.pc.Type("xft{Enter}{Right}{Right}");
  g.pc.Type(std::string(1, kGuillemet));
  EXPECT_THROW(MainProgram(g.st), ScriptExhausted);
  EXPECT_EQ(g.Text(6, 10, 8), std::string("AB") + kGuillemet + "CDEF" + kGuillemet);
}

TEST(Screens, AGuillemetThatEndsATextIsSavedWithIt) {
  Harness h{Harness::kFresh};
  h.Put("Q.MOR", std::string("AB") + kGuillemet + "\r\n");
  // Files > Edit contents, the file, Esc Esc, Enter saves over it; Esc Esc back.
  h.RunProgram("xft{Enter}{Esc}{Esc}{Enter}{Esc}qq");
  EXPECT_EQ(h.Read("Q.MOR"), std::string("AB") + kGuillemet + "\r\n");
}

std::string Lines(int count, const std::string& line) {
  std::string text;
  for (int i = 0; i < count; ++i) text += line + "\r\n";
  return text;
}

// Practice files NAME001.MOR to NAMEnnn.MOR.
void PutPracticeFiles(Harness& h, int count) {
  for (int i = 1; i <= count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "NAME%03d.MOR", i);
    h.Put(name, "E\r\n");
  }
}

constexpr const char* kMore = " More to come. Press <ANY KEY> to continue . . . ";
constexpr const char* kPressAnyKey = " Press <ANY KEY> to continue . . . ";

struct PagedDisplay {
  const char* what;
  void (*prepare)(Harness& h);
  const char* keys;      // after the title screen, up to the first "More"
  const char* afterEsc;  // row 25 from column 10 once Esc has been pressed there
};

TEST(Screens, EscAtMoreEndsThePagedDisplayWhereverATextIsPaged) {
  const PagedDisplay displays[] = {
      {"Files > View contents, 4000 lines",
       [](Harness& h) { h.Put("BIG.MOR", Lines(4000, "CQ CQ DE QQ0XYZ")); }, "fv{Enter}",
       " Press <ESC> for the Menu, any other key to continue. . . "},
      {"plain-language practice, a 100000-character file shown first",
       [](Harness& h) { h.Put("BIG.MOR", Lines(1000, std::string(99, 'E'))); }, "fc{Enter}y",
       kPressAnyKey},
      {"Files > List, 120 practice files", [](Harness& h) { PutPracticeFiles(h, 120); }, "flm",
       kPressAnyKey},
      {"Help > General and Getting Started", [](Harness& /*h*/) {}, "hg",
       "Use <UP/DOWN>, <LEFT/RIGHT> or Hi-Lighted letter, then <ENTER>"},
  };
  for (const PagedDisplay& d : displays) {
    SCOPED_TRACE(d.what);
    Harness h{Harness::kFresh};
    d.prepare(h);
    h.pc.Type(std::string("x") + d.keys);
    EXPECT_THROW(MainProgram(h.st), ScriptExhausted);
    EXPECT_EQ(h.Text(25, 10, 49), kMore);

    Harness g{Harness::kFresh};
    d.prepare(g);
    g.pc.Type(std::string("x") + d.keys + "{Esc}");
    EXPECT_THROW(MainProgram(g.st), ScriptExhausted);
    const std::string expected = d.afterEsc;
    EXPECT_EQ(g.Text(25, 10, static_cast<int>(expected.size())), expected);
  }
}

TEST(Screens, PracticeFromAFileGoesOnAfterEscAtMoreAsAfterTheLastPage) {
  Harness h{Harness::kFresh};
  h.Put("BIG.MOR", Lines(1000, std::string(99, 'E')));
  h.pc.Type("xfc{Enter}y{Esc}k");  // shown, Esc at the first "More", the closing key
  EXPECT_THROW(MainProgram(h.st), ScriptExhausted);
  EXPECT_EQ(h.Text(20, 5, 32), "Do you want to make any changes?");
}

TEST(Screens, ViewShowsALineOfTheFullWidthOrMoreOnTwoRowsOrMore) {
  struct Case {
    size_t length;
    int rows;
  };
  const Case cases[] = {{74, 1}, {75, 2}, {76, 2}, {150, 2}, {151, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    Harness h{Harness::kFresh};
    h.Put("LINE.MOR", std::string(c.length, 'A') + "\r\nNEXT\r\n");
    h.pc.Type("xfv{Enter}");
    EXPECT_THROW(MainProgram(h.st), ScriptExhausted);
    EXPECT_EQ(h.Text(9, 5, 75), std::string(std::min<size_t>(c.length, 75), 'A') +
                                    std::string(75 - std::min<size_t>(c.length, 75), ' '));
    EXPECT_EQ(h.Text(9 + c.rows, 5, 4), "NEXT");
  }
}

TEST(Screens, FilesListShowsEveryNamePageByPage) {
  Harness h{Harness::kFresh};
  PutPracticeFiles(h, 120);
  h.pc.Type("xflm");  // Files > List, practice files
  EXPECT_THROW(MainProgram(h.st), ScriptExhausted);
  EXPECT_EQ(h.Text(7, 4, 8), "NAME001 ");
  EXPECT_EQ(h.Text(22, 64, 8), "NAME096 ");
  EXPECT_EQ(h.Text(25, 10, 49), kMore);

  Harness g{Harness::kFresh};
  PutPracticeFiles(g, 120);
  g.pc.Type("xflmk");
  EXPECT_THROW(MainProgram(g.st), ScriptExhausted);
  EXPECT_EQ(g.Text(7, 4, 8), "NAME097 ");
  EXPECT_EQ(g.Text(10, 64, 8), "NAME120 ");
  EXPECT_EQ(g.Row(11), std::string(80, ' '));
  EXPECT_EQ(g.Text(25, 10, 35), kPressAnyKey);
}

TEST(Screens, NamesThatDifferOnlyInCaseAreListedOnce) {
  Harness h{Harness::kFresh};
  h.Put("dup.mor", "small\r\n");
  h.Put("DUP.MOR", "CAPITALS\r\n");
  h.Put("Zed.mor", "Z\r\n");
  h.pc.Type("xflm");
  EXPECT_THROW(MainProgram(h.st), ScriptExhausted);
  EXPECT_EQ(h.Text(7, 4, 24), "DUP         ZED         ");
  EXPECT_EQ(h.Text(7, 28, 12), std::string(12, ' '));

  // The one name listed opens the file that a name in capitals reaches.
  Harness g{Harness::kFresh};
  g.Put("dup.mor", "small\r\n");
  g.Put("DUP.MOR", "CAPITALS\r\n");
  g.pc.Type("xfv{Enter}");
  EXPECT_THROW(MainProgram(g.st), ScriptExhausted);
  EXPECT_EQ(g.Text(9, 5, 8), "CAPITALS");
}

TEST(Screens, TheChoosersLastRowOfNamesGoesWhenAFileIsChosen) {
  Harness h{Harness::kFresh};
  PutPracticeFiles(h, 100);  // 17 rows of names: the last on row 23
  h.pc.Type("xfc");          // Files > Practice
  EXPECT_THROW(MainProgram(h.st), ScriptExhausted);
  EXPECT_EQ(h.Text(23, 4, 8), "NAME097 ");

  Harness g{Harness::kFresh};
  PutPracticeFiles(g, 100);
  g.pc.Type("xfc{Enter}");  // the first file; now the display question
  EXPECT_THROW(MainProgram(g.st), ScriptExhausted);
  EXPECT_EQ(g.Row(23), std::string(80, ' '));
}

TEST(Screens, PracticeFromAFileShowsItsOwnTitleAgainAfterTemporaryChanges) {
  Harness h{Harness::kFresh};
  h.Put("ONE.MOR", "E\r\n");
  // Files > Practice, the file, not shown, Y: temporary setup, accepted at once.
  h.pc.Type("xfc{Enter}ny{Up}{Enter}");
  EXPECT_THROW(MainProgram(h.st), ScriptExhausted);
  EXPECT_EQ(h.Text(4, 22, 33), "+++++ FILE PRACTICE SERVICE +++++");
  EXPECT_EQ(h.Row(4).find("TEMPORARY"), std::string::npos);
}

TEST(Screens, TheStartCheckHelpIsClearedWholeBeforeTheQuestionsOfEveryRandomTest) {
  const std::pair<const char*, const char*> formats[] = {
      {"standard", "trn"}, {"long blocks", "tlkn"}, {"Canadian", "tcn"}};
  for (const auto& [what, keys] : formats) {
    SCOPED_TRACE(what);
    Harness h{Harness::kFresh};
    h.pc.Type(std::string("x") + keys);  // the start check answered: the name is asked
    EXPECT_THROW(MainProgram(h.st), ScriptExhausted);
    EXPECT_EQ(h.Text(18, 6, 18), "Candidate's Name: ");
    for (int row = 20; row <= 23; ++row) EXPECT_EQ(h.Row(row), std::string(80, ' ')) << row;
  }
}

TEST(Screens, WholeScreensOfTheSetupAndOfTheReviewOfATakenTest) {
  struct Screen {
    const char* golden;
    void (*steps)(Harness& h);  // after the title screen, up to the screen
  };
  const Screen screens[] = {
      {"setup_screen",
       [](Harness& h) {
         h.pc.Type("s{Enter}");  // Setup > W.P.M.
       }},
      {"test_review",
       [](Harness& h) {
         h.pc.Type("tr");  // Tests > Random
         h.pc.Type(
             "n"
             "Jo{Enter}");  // no changes; the candidate's name
         h.pc.Type(
             "o"
             "1{Enter}");                     // letters only, one group
         h.pc.Type("n{Enter}{Enter}");        // no Auto Speed; ENTER twice starts it
         h.pc.Type("{Wait 0.1}ABC{Wait 5}");  // the copy while the group is sent
         h.pc.Type("{Enter}");                // finish typing
         h.pc.Type(
             "{Esc}{Esc}"
             "t1{Enter}");  // finish editing, save as T1
       }},
  };
  for (const Screen& screen : screens) {
    SCOPED_TRACE(screen.golden);
    // Given the menu,
    Harness h{Harness::kFresh};
    h.pc.Type("x");
    // when the steps lead to the screen,
    screen.steps(h);
    EXPECT_THROW(MainProgram(h.st), ScriptExhausted);
    // then it is the whole screen as it should be.
    EXPECT_TRUE(MatchesGoldenScreen(h.pc, screen.golden));
  }
}

// What a candidate reads before a test must be true of the scoring and fit
// with what the screen puts around it.
TEST(Screens, WholeScreensOfTheCandidatesInstructions) {
  const std::pair<const char*, const char*> screens[] = {
      {"canadian_start", "tc"},  // Tests > R. A. Canada, at the start check
      {"candidate_notice",
       "tr"
       "nJo{Enter}"
       "o1{Enter}"
       "n"},  // Tests > Random: no changes, a name, one group; no Auto Speed
  };
  for (const auto& [golden, keys] : screens) {
    SCOPED_TRACE(golden);
    Harness h{Harness::kFresh};
    h.pc.Type(std::string("x") + keys);
    EXPECT_THROW(MainProgram(h.st), ScriptExhausted);
    EXPECT_TRUE(MatchesGoldenScreen(h.pc, golden));
  }
}

}  // namespace
}  // namespace keylark
