// The whole program on the headless platform: start-up, the menu paths and
// the ways out.
#include "tests/support.h"

namespace keylark {
namespace {

using testing::Harness;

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

  Harness g{Harness::kFresh};
  g.pc.Type("{F1}");  // any key, a function key too
  EXPECT_THROW(MainProgram(g.st), ScriptExhausted);
  EXPECT_EQ(g.pc.Screen().Width(), 80);
  EXPECT_EQ(g.Text(1, 13, 28), "++++ Vantrell's KEYLARK ++++");
  EXPECT_EQ(g.Text(2, 3, 5), "Files");
  EXPECT_EQ(g.Text(2, 56, 4), "Quit");
  EXPECT_EQ(g.Text(25, 10, 20), "Use <UP/DOWN>, <LEFT");
}

TEST(Program, ResumeKeepsTheQuitTitleAndEscGoesBackToTheFirst) {
  Harness h{Harness::kFresh};
  h.pc.Type("xqr");
  EXPECT_THROW(MainProgram(h.st), ScriptExhausted);
  EXPECT_EQ(h.st.CurrentTitle, 7);
  EXPECT_EQ(h.Attr(2, 56), Harness::A(14, 9));  // Quit highlighted again

  Harness e{Harness::kFresh};
  e.pc.Type("xq{Esc}");
  EXPECT_THROW(MainProgram(e.st), ScriptExhausted);
  EXPECT_EQ(e.st.CurrentTitle, 1);
  EXPECT_EQ(e.Attr(2, 3), Harness::A(14, 9));
}

TEST(Program, BlankNinthHelpRowEndsTheProgramWithTheFarewell) {
  Harness h{Harness::kFresh};
  h.pc.Type("xh{End}{Enter}");
  MainProgram(h.st);
  EXPECT_EQ(h.Text(10, 18, 37), "Thank you for using Vantrell SoftWare");
}

TEST(Program, FilesQuitEndsAndEveryHelpItemShowsItsPages) {
  Harness h{Harness::kFresh};
  // Items 1 to 8, each page acknowledged, then Files > Quit.
  h.pc.Type(
      "xhg123h{Down}{Enter}12h{Down}{Down}{Enter}1hth{Down}{Down}{Down}{Down}{Enter}1"
      "hq1hf12he1f{End}{Enter}");
  MainProgram(h.st);
  EXPECT_EQ(h.pc.KeysLeft(), 0U);
}

TEST(Program, SetupChangesPersistToTheNextStart) {
  Harness h{Harness::kFresh};
  // Setup > W.P.M.: 15, then on to the accept line and accept; then quit.
  h.pc.Type("xsw15{Up}{Enter}qq");
  MainProgram(h.st);
  ProgramState next(h.pc);
  h.pc.Type("xqq");
  MainProgram(next);
  EXPECT_EQ(next.Settings.WordsPerMinute, 15);
}

TEST(Program, SwitchingToBlackAndWhiteRecoloursTheBannerAtOnce) {
  Harness h{Harness::kFresh};
  h.pc.Type("xsc ");
  EXPECT_THROW(MainProgram(h.st), ScriptExhausted);
  EXPECT_EQ(h.Attr(1, 13), Harness::A(15, 7));
}

TEST(Program, CtrlCEndsTheProgramAtOnceUnlessTheSystemIsSecured) {
  Harness h{Harness::kFresh};
  h.pc.Type("x{Ctrl-C}");
  EXPECT_THROW(MainProgram(h.st), EndProgram);
  Harness s{Harness::kFresh};
  s.st.SystemSecured = -1;
  s.pc.Type("x{Ctrl-C}qq");
  MainProgram(s.st);
}

}  // namespace
}  // namespace keylark

namespace keylark {
namespace {

using testing::Harness;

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
