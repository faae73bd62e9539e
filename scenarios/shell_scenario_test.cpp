// The whole program on the headless platform: start-up, the menu paths and
// the ways out.
#include "scenarios/golden.h"
#include "scenarios/support.h"

namespace keylark {
namespace {

using testing::Harness;
using testing::MatchesGoldenScreen;

TEST(Program, StartsInAnEmptyFolderAndQuitsThroughTheQuitMenu) {
  Harness h{Harness::kFresh};
  h.pc.Type("x");  // title screen
  h.pc.Type("q{Enter}");
  MainProgram(h.st);
  EXPECT_TRUE(h.Exists("MORSE.DTA"));
  EXPECT_EQ(h.Text(10, 18, 37), "Thank you for using Vantrell SoftWare");
  EXPECT_EQ(h.pc.KeysLeft(), 0U);
}

TEST(Program, TitleScreenThenBannerAndMenuBar) {
  Harness h{Harness::kFresh};
  h.pc.Type("");
  EXPECT_THROW(MainProgram(h.st), ScriptExhausted);  // waits on the title screen
  EXPECT_EQ(h.pc.Screen().Width(), 40);
  EXPECT_EQ(h.Text(14, 12, 7), "KEYLARK");
  EXPECT_EQ(h.Text(16, 15, 12), "Version 4.01");
  EXPECT_EQ(h.Text(23, 5, 33), " Press <ANY_KEY> to continue . . ");
  EXPECT_EQ(h.Attr(2, 5), Harness::A(7, 4));  // a logo block: red in the colour scheme
  EXPECT_TRUE(MatchesGoldenScreen(h.pc, "title_screen"));

  Harness g{Harness::kFresh};
  g.pc.Type("{F1}");  // any key, a function key too
  EXPECT_THROW(MainProgram(g.st), ScriptExhausted);
  EXPECT_EQ(g.pc.Screen().Width(), 80);
  EXPECT_EQ(g.Text(1, 13, 28), "++++ Vantrell's KEYLARK ++++");
  EXPECT_EQ(g.Text(2, 3, 5), "Files");
  EXPECT_EQ(g.Text(2, 56, 4), "Quit");
  EXPECT_EQ(g.Text(25, 10, 20), "Use <UP/DOWN>, <LEFT");
  EXPECT_TRUE(MatchesGoldenScreen(g.pc, "main_menu"));
}

TEST(Program, ResumeKeepsTheQuitTitleAndEscGoesBackToTheFirst) {
  Harness h{Harness::kFresh};
  h.pc.Type("x");   // past the title screen
  h.pc.Type("qr");  // Quit > Resume
  EXPECT_THROW(MainProgram(h.st), ScriptExhausted);
  EXPECT_EQ(h.st.CurrentTitle, 7);
  EXPECT_EQ(h.Attr(2, 56), Harness::A(14, 9));  // Quit highlighted again

  Harness e{Harness::kFresh};
  e.pc.Type("x");       // past the title screen
  e.pc.Type("q{Esc}");  // the Quit pull-down, left with Esc
  EXPECT_THROW(MainProgram(e.st), ScriptExhausted);
  EXPECT_EQ(e.st.CurrentTitle, 1);
  EXPECT_EQ(e.Attr(2, 3), Harness::A(14, 9));
}

TEST(Program, BlankNinthHelpRowEndsTheProgramWithTheFarewell) {
  Harness h{Harness::kFresh};
  h.pc.Type("x");              // past the title screen
  h.pc.Type("h{End}{Enter}");  // Help, down to the blank ninth row, chosen
  MainProgram(h.st);
  EXPECT_EQ(h.Text(10, 18, 37), "Thank you for using Vantrell SoftWare");
}

TEST(Program, FilesQuitEndsAndEveryHelpItemShowsItsPages) {
  // Given the menu, past the title screen,
  Harness h{Harness::kFresh};
  h.pc.Type("x");
  // when every Help topic is opened by its hot letter and each of its pages
  // acknowledged (a key at each "More" and at the closing message),
  h.pc.Type(
      "hg"
      "1234");  // General and Getting Started: four pages
  h.pc.Type(
      "hl"
      "12");  // Learning: a page, then the "73" message
  h.pc.Type(
      "hs"
      "1");  // Setup
  h.pc.Type(
      "ht"
      "1");  // Type and Listen
  h.pc.Type(
      "hp"
      "1");  // Group Practice
  h.pc.Type(
      "hq"
      "1");  // QSO's and Plain Language
  h.pc.Type(
      "hf"
      "12");  // File Service: two pages
  h.pc.Type(
      "he"
      "1");  // Exams and Tests
  // and Files > Quit is chosen from the bottom of its pull-down,
  h.pc.Type("f{End}{Enter}");
  MainProgram(h.st);
  // then the program has ended with the farewell, every key used.
  EXPECT_EQ(h.Text(10, 18, 37), "Thank you for using Vantrell SoftWare");
  EXPECT_EQ(h.pc.KeysLeft(), 0U);
}

TEST(Program, EveryHelpTopicOpensOnItsFirstPage) {
  const std::pair<const char*, const char*> topics[] = {
      {"g", "help_general"},      {"l", "help_learning"},       {"s", "help_setup"},
      {"t", "help_type_listen"},  {"p", "help_group_practice"}, {"q", "help_plain_language"},
      {"f", "help_file_service"}, {"e", "help_exams"},
  };
  for (const auto& [letter, screen] : topics) {
    SCOPED_TRACE(screen);
    // Given the menu, when Help and a topic's hot letter are typed,
    Harness h{Harness::kFresh};
    h.pc.Type(std::string("xh") + letter);
    EXPECT_THROW(MainProgram(h.st), ScriptExhausted);  // at the first page's prompt
    // then the topic's first page is the whole screen.
    EXPECT_TRUE(MatchesGoldenScreen(h.pc, screen));
  }
}

TEST(Program, SetupChangesPersistToTheNextStart) {
  Harness h{Harness::kFresh};
  h.pc.Type("x");  // past the title screen
  h.pc.Type(
      "sw"
      "15");                   // Setup > W.P.M.: 15
  h.pc.Type("{Up}{Enter}qq");  // up to the accept line, accept; Quit > Quit
  MainProgram(h.st);
  // The next start in the same folder reads the file.
  ProgramState next(h.pc);
  h.pc.Type("xqq");
  MainProgram(next);
  EXPECT_EQ(next.Settings.WordsPerMinute, 15);
}

TEST(Program, SwitchingToBlackAndWhiteRecoloursTheBannerAtOnce) {
  Harness h{Harness::kFresh};
  h.pc.Type("x");    // past the title screen
  h.pc.Type("sc ");  // Setup > Colour, any key toggles it
  EXPECT_THROW(MainProgram(h.st), ScriptExhausted);
  EXPECT_EQ(h.Attr(1, 13), Harness::A(15, 7));
}

TEST(Program, CtrlCEndsTheProgramAtOnceUnlessTheSystemIsSecured) {
  Harness h{Harness::kFresh};
  h.pc.Type("x{Ctrl-C}");
  EXPECT_THROW(MainProgram(h.st), EndProgram);
  // Secured, Ctrl-C is an ordinary key: the menu refuses it and Quit ends the
  // program through the farewell.
  Harness s{Harness::kFresh};
  s.st.SystemSecured = -1;
  s.pc.Type("x{Ctrl-C}qq");
  MainProgram(s.st);
  EXPECT_EQ(s.Text(10, 18, 37), "Thank you for using Vantrell SoftWare");
  EXPECT_EQ(s.pc.KeysLeft(), 0U);
}

TEST(Program, SecuredSystemKeepsTheCandidateInTheTestUntilTheExaminerOpensIt) {
  Harness h{Harness::kFresh};
  h.pc.Type("x");
  h.pc.Type("enAnn{Enter}pw{Enter}pw{Enter}");             // enrol
  h.pc.Type("esAnn{Enter}pw{Enter}y");                     // secure
  h.pc.Type("trnJo{Enter}o1{Enter}n{Esc}{Enter}{Enter}");  // Esc at "Twice" is ignored
  h.pc.Type("{Wait 0.1}ABC{Wait 5}{Enter}");               // copy, then finish typing
  h.pc.Type("{Esc}{Esc}no{Enter}pw{Enter}t1{Enter}");      // the examiner opens it to save
  h.pc.Type("{Esc}qq");                                    // leave the review, quit
  MainProgram(h.st);
  EXPECT_EQ(h.st.SystemSecured, 0);
  EXPECT_TRUE(h.Exists("T1.MRR"));
  EXPECT_NE(h.Read("T1.MRR").find("\"Jo\",\"Ann\""), std::string::npos);
  EXPECT_EQ(h.pc.KeysLeft(), 0U);
}

TEST(Program, FilesTypeNewThenPracticeFromIt) {
  Harness h{Harness::kFresh};
  h.pc.Type("x");
  // Files > Type new (its T is also the hot letter of "Edit contents", which wins).
  h.pc.Type("f{Down}{Enter}ee{Esc}{Esc}two{Enter}");
  h.pc.Type("fc{Enter}n n{Wait 1}e{Wait 1}e");  // Files > Practice: copy E, E
  h.pc.Type("{Wait 1}nqq");
  MainProgram(h.st);
  EXPECT_EQ(h.Read("TWO.MOR"), "EE\r\n");
  EXPECT_EQ(h.st.CorrectCount, 2);
}

}  // namespace
}  // namespace keylark
