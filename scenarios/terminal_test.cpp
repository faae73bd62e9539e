// The real program in a pseudo-terminal, as a user meets it: what the terminal
// shows, what the keys do, and that every way out leaves the terminal as it
// was (the normal screen, a visible cursor, line editing and echo).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>

#include "scenarios/terminal_session.h"

namespace keylark {
namespace {

namespace fs = std::filesystem;
using testing::BackgroundIndex;
using testing::ForegroundIndex;
using testing::TerminalSession;

// Terminal palette numbers of the PC colours the checks use.
constexpr int kRed = 1, kBlue = 4, kCyan = 6, kBrightYellow = 11, kBrightWhite = 15;

void ExpectTerminalRestored(TerminalSession& t) {
  EXPECT_FALSE(t.AlternateScreen()) << "the alternate screen is still on";
  EXPECT_TRUE(t.CursorVisible()) << "the cursor is still hidden";
  const struct termios modes = t.Modes();
  EXPECT_NE(modes.c_lflag & ICANON, 0U) << "line editing is still off";
  EXPECT_NE(modes.c_lflag & ECHO, 0U) << "echo is still off";
  EXPECT_FALSE(t.MouseReported()) << "the terminal still reports the mouse";
  // The cursor keys and the keypad send what a shell expects again.
  EXPECT_EQ(t.KeySends(VTERM_KEY_UP), "\x1b[A") << "the cursor keys are still in application mode";
  EXPECT_NE(t.KeySends(VTERM_KEY_KP_ENTER), "\x1bOM") << "the keypad is still in application mode";
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int ExitCode(const std::optional<int>& status) {
  if (!status) return -1;
  return WIFEXITED(*status) ? WEXITSTATUS(*status) : 1000 + WTERMSIG(*status);
}

// The screen's words, blanks and line ends made single blanks.
std::string Words(const std::string& text) {
  return std::regex_replace(text, std::regex("\\s+"), " ");
}

// The title screen, drawn down to its prompt.
bool ShowsTitle(TerminalSession& t) {
  return t.WaitForText("P r e s s   < A N Y _ K E Y >   t o   c o n t i n u e");
}

// The main menu, drawn to its last row.
bool ShowsMenu(TerminalSession& t) {
  return t.Row(2).find("Files   Practice   Tests") != std::string::npos &&
         t.Row(25).find("Use <UP/DOWN>") != std::string::npos;
}

TEST(RealTerminal, TitleMenuColoursAndQuitLeaveTheTerminalAsItWas) {
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(2);
  TerminalSession t({}, [&](const fs::path& folder) {
    for (const char* name : {"LESSON.MOR.tmp~", "KEEP.MOR.tmp~", "my notes.tmp~"}) {
      std::ofstream(folder / name) << "partial";
    }
    fs::last_write_time(folder / "LESSON.MOR.tmp~", old);
    fs::last_write_time(folder / "my notes.tmp~", old);
  });
  ASSERT_TRUE(ShowsTitle(t)) << t.Text();
  EXPECT_TRUE(t.AlternateScreen());
  EXPECT_FALSE(t.CursorVisible());
  // The 40-column title: every character twice as wide, at twice its column.
  EXPECT_EQ(t.Row(14).substr(22, 13), "K E Y L A R K");
  EXPECT_EQ(t.Row(16).substr(28, 23), "V e r s i o n   4 . 0 1");
  // The logo's blocks are red in both halves of a doubled cell.
  EXPECT_EQ(BackgroundIndex(t.Cell(2, 9)), kRed);
  EXPECT_EQ(BackgroundIndex(t.Cell(2, 10)), kRed);
  EXPECT_EQ(BackgroundIndex(t.Cell(2, 11)), kBlue);

  // A save cut short by a kill left its temporary file; a fresh one may belong
  // to a save under way, and a name the program never writes is not its own.
  EXPECT_FALSE(fs::exists(t.Folder() / "LESSON.MOR.tmp~"));
  EXPECT_TRUE(fs::exists(t.Folder() / "KEEP.MOR.tmp~"));
  EXPECT_TRUE(fs::exists(t.Folder() / "my notes.tmp~"));

  t.Type("x");
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsMenu(t); })) << t.Text();
  struct Expected {
    int column;
    int foreground;
    int background;
  };
  // The selected title, a hot letter and an ordinary letter of the menu bar.
  for (const Expected& e : {Expected{3, kBrightYellow, kBlue}, Expected{11, kBrightYellow, kCyan},
                            Expected{12, kBrightWhite, kCyan}}) {
    SCOPED_TRACE(e.column);
    EXPECT_EQ(ForegroundIndex(t.Cell(2, e.column)), e.foreground);
    EXPECT_EQ(BackgroundIndex(t.Cell(2, e.column)), e.background);
  }

  t.Type("q\r");
  EXPECT_EQ(ExitCode(t.WaitForExit()), 0);
  EXPECT_TRUE(t.WaitForText("Thank you for using Vantrell SoftWare")) << t.Text();
  ExpectTerminalRestored(t);
}

TEST(RealTerminal, DashCRunsTheTrainerInTheNamedFolder) {
  TerminalSession::Options options;
  options.arguments = {"-C", "lessons", "--no-sound"};
  TerminalSession t(options, [](const fs::path& folder) {
    fs::create_directories(folder / "lessons");
    std::ofstream(folder / "lessons" / "LESSON.MOR.tmp~") << "partial";
    fs::last_write_time(folder / "lessons" / "LESSON.MOR.tmp~",
                        fs::file_time_type::clock::now() - std::chrono::hours(2));
  });
  ASSERT_TRUE(ShowsTitle(t)) << t.Text();
  // The first run's settings file and the tidying of an old save are the
  // named folder's, not the folder the trainer was started in.
  EXPECT_TRUE(fs::exists(t.Folder() / "lessons" / "MORSE.DTA"));
  EXPECT_FALSE(fs::exists(t.Folder() / "MORSE.DTA"));
  EXPECT_FALSE(fs::exists(t.Folder() / "lessons" / "LESSON.MOR.tmp~"));
  t.Type("x");
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsMenu(t); })) << t.Text();
  t.Type("q\r");
  EXPECT_EQ(ExitCode(t.WaitForExit()), 0);
  ExpectTerminalRestored(t);
}

TEST(RealTerminal, KeysDoNothingWhileTheTooSmallNoticeShowsAndTheScreenComesBack) {
  TerminalSession t({});
  ASSERT_TRUE(ShowsTitle(t)) << t.Text();
  t.Type("x");
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsMenu(t); })) << t.Text();
  const std::string before = t.Text();

  t.Resize(20, 60);
  ASSERT_TRUE(t.WaitUntil([&] {
    return Words(t.Text()).find("this one is 60 x 20") != std::string::npos;
  })) << t.Text();
  // Typed blind, these would open the Quit menu and end the program.
  t.Type("q\r");
  t.Settle(0.3);
  EXPECT_TRUE(t.Running());

  t.Resize(10, 40);
  // The whole notice fits, nothing cut at the edge.
  const std::string notice =
      "KEYLARK needs a terminal of at least 80 x 25; this one is 40 x 10. Please enlarge it. Until "
      "then, keys are ignored. Ctrl-C ends the program.";
  EXPECT_TRUE(t.WaitUntil([&] { return Words(t.Text()).find(notice) != std::string::npos; }))
      << t.Text();
  t.Type("q\r");

  t.Resize(25, 80);
  EXPECT_TRUE(t.WaitUntil([&] { return t.Text() == before; })) << t.Text();
  EXPECT_EQ(ForegroundIndex(t.Cell(2, 3)), kBrightYellow);
  t.Settle(0.3);
  EXPECT_TRUE(t.Running());
  EXPECT_EQ(t.Text(), before);

  t.Type("\x03");
  EXPECT_EQ(ExitCode(t.WaitForExit()), 130);
  ExpectTerminalRestored(t);
}

TEST(RealTerminal, CtrlCEndsTheProgramFromTheNoticeOfADefaultSizedTerminal) {
  TerminalSession t({.rows = 24, .columns = 80});
  ASSERT_TRUE(t.WaitForText("this one is 80 x 24")) << t.Text();
  EXPECT_TRUE(t.WaitForText("Ctrl-C ends the program.")) << t.Text();
  t.Type("x");
  t.Settle(0.2);
  t.Type("\x03");
  EXPECT_EQ(ExitCode(t.WaitForExit()), 130);
  ExpectTerminalRestored(t);
}

TEST(RealTerminal, SignalsEndTheProgramWithTheTerminalRestored) {
  for (const int sig : {SIGUSR1, SIGALRM, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    TerminalSession t({});
    ASSERT_TRUE(ShowsTitle(t)) << t.Text();
    t.Signal(sig);
    EXPECT_EQ(ExitCode(t.WaitForExit()), 128 + sig) << t.Text();
    ExpectTerminalRestored(t);
  }
}

TEST(RealTerminal, EndOfInputEndsTheProgramAndSaysWhy) {
  TerminalSession t({.inputFromNull = true});
  EXPECT_EQ(ExitCode(t.WaitForExit(3.0)), 1);
  EXPECT_TRUE(t.WaitForText("keylark: the keyboard input has ended")) << t.Text();
  ExpectTerminalRestored(t);
}

TEST(RealTerminal, AClosedTerminalEndsTheProgramWithoutAHangUp) {
  TerminalSession t({.ignoreHangUp = true});
  ASSERT_TRUE(ShowsTitle(t)) << t.Text();
  t.CloseTerminal();
  EXPECT_EQ(ExitCode(t.WaitForExit(3.0)), 1);
}

TEST(RealTerminal, UnusableTerminalTypesAreNamedOnStderr) {
  struct Case {
    const char* term;
    const char* message;
  };
  for (const Case& c : {Case{"nosuchterm", "keylark: unknown terminal type \"nosuchterm\""},
                        Case{"dumb", "keylark: terminal type \"dumb\" cannot show a full screen"},
                        Case{"", "keylark: the terminal type is not set: set TERM"}}) {
    SCOPED_TRACE(c.term);
    TerminalSession t({.environment = {{"TERM", c.term}}});
    EXPECT_EQ(ExitCode(t.WaitForExit()), 1);
    EXPECT_TRUE(t.WaitForText(c.message)) << t.Text();
    EXPECT_FALSE(t.AlternateScreenWasUsed());
    ExpectTerminalRestored(t);
  }
}

TEST(RealTerminal, WithoutColoursTheSelectionIsReversedAndShadowsStayDark) {
  TerminalSession t({.environment = {{"TERM", "vt100"}, {"LANG", "C"}}});
  ASSERT_TRUE(ShowsTitle(t)) << t.Text();
  t.Type("x");
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsMenu(t); })) << t.Text();
  t.Type("\r");
  ASSERT_TRUE(t.WaitForText("Type new")) << t.Text();
  // The bar and the menu are in reverse video, their selected title and item not.
  EXPECT_FALSE(t.Cell(2, 3).attrs.reverse);
  EXPECT_TRUE(t.Cell(2, 12).attrs.reverse);
  EXPECT_FALSE(t.Cell(4, 3).attrs.reverse);
  EXPECT_TRUE(t.Cell(5, 3).attrs.reverse);
  // The frame is drawn with the terminal's line characters even in ASCII.
  EXPECT_EQ(t.Cell(3, 1).chars[0], 0x250CU) << t.Text();
  EXPECT_EQ(t.Cell(4, 1).chars[0], 0x2502U);
  // The black shadow right of and below the menu stays blank.
  for (const auto& [row, column] : {std::pair{5, 18}, std::pair{5, 19}, std::pair{15, 10}}) {
    const uint32_t ch = t.Cell(row, column).chars[0];
    EXPECT_TRUE(ch == 0 || ch == ' ') << row << "," << column << "\n" << t.Text();
    EXPECT_FALSE(t.Cell(row, column).attrs.reverse);
  }
}

TEST(RealTerminal, AClickOnHelpOpensTheHelpPullDown) {
  TerminalSession t({});
  ASSERT_TRUE(ShowsTitle(t)) << t.Text();
  // A screen that reads keys alone leaves the mouse to the terminal.
  EXPECT_FALSE(t.MouseReported());
  t.Type("x");
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsMenu(t) && t.MouseReported(); })) << t.Text();
  // Reported in the SGR form, which has no limit on the column.
  EXPECT_EQ(t.Click(2, 50), "\x1b[<0;50;2M\x1b[<0;50;2m");
  ASSERT_TRUE(t.WaitForText("General and Getting Started")) << t.Text();
  // A click outside closes it and leaves the bar.
  t.Click(20, 10);
  ASSERT_TRUE(t.WaitUntil([&] {
    return t.Text().find("General and Getting Started") == std::string::npos;
  })) << t.Text();
  EXPECT_EQ(ForegroundIndex(t.Cell(2, 49)), kBrightYellow);  // Help still the current title
  // Quit and its first item, typed as the terminal would send them.
  t.Type("\x1b[<0;57;2M\x1b[<0;57;2m");
  ASSERT_TRUE(t.WaitForText("Resume")) << t.Text();
  t.Type("\x1b[<0;58;4M\x1b[<0;58;4m");
  EXPECT_EQ(ExitCode(t.WaitForExit()), 0);
  ExpectTerminalRestored(t);
}

// The curses library reads the rest of a mouse report with a read of its own
// that waits until the report is whole: a report cut short (or a terminal that
// goes silent inside one) must not keep the program from ending.
TEST(RealTerminal, ASignalEndsTheProgramWhileAMouseReportIsCutShort) {
  struct Case {
    const char* term;
    const char* report;  // a press, and then not all of its column and row
    int sig;
  };
  for (const Case& c : {Case{"screen", "\x1b[M ", SIGTERM}, Case{"screen", "\x1b[M ", SIGHUP},
                        Case{"xterm-256color", "\x1b[<0;5", SIGTERM}}) {
    SCOPED_TRACE(std::string(c.term) + " " + strsignal(c.sig));
    TerminalSession t({.environment = {{"TERM", c.term}}});
    ASSERT_TRUE(ShowsTitle(t)) << t.Text();
    t.Type("x");
    ASSERT_TRUE(t.WaitUntil([&] { return ShowsMenu(t) && t.MouseReported(); })) << t.Text();
    t.Type(c.report);
    t.Settle(0.3);
    t.Signal(c.sig);
    EXPECT_EQ(ExitCode(t.WaitForExit(5.0)), 128 + c.sig) << t.Text();
    ExpectTerminalRestored(t);
  }
}

TEST(RealTerminal, AMouseReportWhereTheProgramTakesNoMouseIsNoKey) {
  TerminalSession t({});
  ASSERT_TRUE(ShowsTitle(t)) << t.Text();
  // Reports sent all the same (a terminal another program left reporting)
  // are read whole and dropped: as keys they would leave the title screen.
  t.Type("\x1b[<0;10;5M\x1b[<0;10;5m\x1b[<64;10;5M\x1b[<2;3;3M");
  t.Settle(0.3);
  EXPECT_TRUE(ShowsTitle(t)) << t.Text();
  EXPECT_FALSE(t.MouseReported());
  t.Type("x");
  EXPECT_TRUE(t.WaitUntil([&] { return ShowsMenu(t); })) << t.Text();
}

TEST(RealTerminal, EndingWhereTheMouseIsReportedGivesItBackToTheTerminal) {
  for (const int sig : {SIGTERM, SIGSEGV}) {
    SCOPED_TRACE(strsignal(sig));
    TerminalSession t({});
    ASSERT_TRUE(ShowsTitle(t)) << t.Text();
    t.Type("x");
    ASSERT_TRUE(t.WaitUntil([&] { return ShowsMenu(t) && t.MouseReported(); })) << t.Text();
    t.Signal(sig);
    const int code = ExitCode(t.WaitForExit());
    EXPECT_TRUE(code == 128 + sig || code == 1000 + sig) << code;
    ExpectTerminalRestored(t);
  }
}

TEST(RealTerminal, CrashSignalsPutTheCursorKeysAndTheKeypadBack) {
  for (const int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) {
    SCOPED_TRACE(strsignal(sig));
    TerminalSession t({});
    ASSERT_TRUE(ShowsTitle(t)) << t.Text();
    t.Type("x");
    ASSERT_TRUE(t.WaitUntil([&] { return ShowsMenu(t); })) << t.Text();
    // The program reads the keys in the terminal's application modes.
    ASSERT_EQ(t.KeySends(VTERM_KEY_UP), "\x1bOA");
    t.Signal(sig);
    const int code = ExitCode(t.WaitForExit());
    EXPECT_TRUE(code == 128 + sig || code == 1000 + sig) << code;
    ExpectTerminalRestored(t);
  }
}

// A random group test of 20 groups, started and under way with "AB" typed.
void StartATest(TerminalSession& t) {
  ASSERT_TRUE(ShowsTitle(t)) << t.Text();
  t.Type("x");
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsMenu(t); })) << t.Text();
  t.Type("tr");
  ASSERT_TRUE(t.WaitForText("RANDOM GROUP CODE TEST")) << t.Text();
  // No changes; the candidate's name; letters only, 20 groups; no Auto Speed;
  // ENTER twice starts the sending.
  t.Type("n");
  ASSERT_TRUE(t.WaitForText("Candidate's Name:")) << t.Text();
  t.Type("Jo\r");
  ASSERT_TRUE(t.WaitForText("nly alpha")) << t.Text();
  t.Type("o");
  ASSERT_TRUE(t.WaitForText("How many groups")) << t.Text();
  t.Type("20\r");
  ASSERT_TRUE(t.WaitForText("Auto Speed")) << t.Text();
  t.Type("n");
  ASSERT_TRUE(t.WaitForText("Twice")) << t.Text();
  t.Type("\r");
  ASSERT_TRUE(t.WaitForText("Once more")) << t.Text();
  t.Type("\r");
  ASSERT_TRUE(t.WaitUntil([&] { return t.Text().find("Once more") == std::string::npos; }))
      << t.Text();
  t.Type("AB");
  ASSERT_TRUE(t.WaitUntil([&] { return t.Row(6).rfind("AB", 0) == 0; })) << t.Text();
}

// Keys of another terminal type and a mouse report while the mouse is off
// are no typed text; closing the terminal window in the middle of the test
// keeps the answers typed so far in a result file, named on stderr.
TEST(RealTerminal, AHangUpInTheMiddleOfATestKeepsTheAnswersWithoutStrayBytes) {
  TerminalSession t({.environment = {{"TERM", "screen"}}});
  StartATest(t);
  if (::testing::Test::HasFatalFailure()) return;
  t.Type("\x1b[<0;57;2M\x1b[<0;57;2m\x1b[99~\x1bOz");
  t.Settle(0.2);
  t.Type("C");
  ASSERT_TRUE(t.WaitUntil([&] { return t.Row(6).rfind("ABC", 0) == 0; })) << t.Text();
  EXPECT_EQ(t.Row(6).substr(0, 4), "ABC ") << t.Text();
  t.Signal(SIGHUP);
  EXPECT_EQ(ExitCode(t.WaitForExit()), 128 + SIGHUP) << t.Text();
  ExpectTerminalRestored(t);
  EXPECT_TRUE(t.WaitForText("kept in TEST0001.MRR")) << t.Text();
  const std::string record = ReadFile(t.Folder() / "TEST0001.MRR");
  const std::regex layout(
      "^\"Jo\",\"Unknown\",\"\\d\\d-\\d\\d-\\d{4}\",\"[\\d:]{8}\",30,[\\d.]+,\"[A-Z "
      "]{120}\",\"ABC\"\r\n$");
  EXPECT_TRUE(std::regex_match(record, layout)) << record;
  EXPECT_FALSE(fs::exists(t.Folder() / "TESTRUN.JNL"));
}

// Killed outright, the program leaves the journal of the test, a few seconds
// behind; the next start keeps it as a result file and says so at the end.
TEST(RealTerminal, AKilledTestLeavesItsJournalAndTheNextStartKeepsIt) {
  std::string journal;
  {
    TerminalSession t({});
    StartATest(t);
    if (::testing::Test::HasFatalFailure()) return;
    const fs::path path = t.Folder() / "TESTRUN.JNL";
    EXPECT_TRUE(
        t.WaitUntil([&] { return ReadFile(path).find(",\"AB\"\r\n") != std::string::npos; }, 8.0));
    t.Signal(SIGKILL);
    EXPECT_EQ(ExitCode(t.WaitForExit()), 1000 + SIGKILL);
    journal = ReadFile(path);
  }
  ASSERT_NE(journal.find("\"Jo\""), std::string::npos) << journal;
  TerminalSession next({}, [&](const fs::path& folder) {
    std::ofstream(folder / "TESTRUN.JNL", std::ios::binary) << journal;
  });
  ASSERT_TRUE(ShowsTitle(next)) << next.Text();
  next.Type("x");
  ASSERT_TRUE(next.WaitUntil([&] { return ShowsMenu(next); })) << next.Text();
  next.Type("q\r");
  EXPECT_EQ(ExitCode(next.WaitForExit()), 0);
  EXPECT_TRUE(next.WaitForText("kept in TEST0001.MRR")) << next.Text();
  EXPECT_EQ(ReadFile(next.Folder() / "TEST0001.MRR"), journal);
  EXPECT_FALSE(fs::exists(next.Folder() / "TESTRUN.JNL"));
}

}  // namespace
}  // namespace keylark
