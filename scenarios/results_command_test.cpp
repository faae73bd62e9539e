// The examiner's report run as a user runs it: in a terminal (a pty) that
// asks for the password, and without one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "examiner/examiner.h"
#include "scenarios/support.h"

namespace keylark {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// What one run of the program left: its exit status, and every byte it wrote, in the order it
// wrote them.
struct Session {
  int status = -1;
  std::string screen;  // all the terminal showed
};

class ResultsCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep parallel runs, and the tests of one run, out of each
    // other's folders.
    folder_ = fs::temp_directory_path() /
              ("keylark-results-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears a folder left over from an earlier run that was killed before TearDown.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    // The harness is used only for its state, which MakeExaminerRecord needs to build the records.
    testing::Harness h;
    // Ann's password is pw1 and Bob's is pw2. Ann examined A1 and A2, and Bob examined B1.
    Put("MORSE.DAT",
        MakeExaminerRecord(h.st, "Ann", "pw1") + MakeExaminerRecord(h.st, "Bob", "pw2"));
    Put("A1.MRR", Result("Jo", "Ann", "09:00:00", "PARIS PARIS", "PRIS PARIS"));
    Put("A2.MRR", Result("Al", "Ann", "08:00:00", "HHHHH", "SSHHH"));
    Put("B1.MRR", Result("Cy", "Bob", "07:00:00", "EEEEE", "EEEEE"));
  }
  void TearDown() override { fs::remove_all(folder_); }

  static std::string Result(const std::string& candidate, const std::string& examiner,
                            const std::string& time, const std::string& text,
                            const std::string& answer) {
    // One record per line: candidate, examiner, a fixed date, time, two numbers, the text sent and
    // the answer typed, ended by CR LF.
    return "\"" + candidate + "\",\"" + examiner + "\",\"02-03-2026\",\"" + time + "\",20,60,\"" +
           text + "\",\"" + answer + "\"\r\n";
  }
  void Put(const std::string& name, const std::string& text) const {
    std::ofstream(folder_ / name, std::ios::binary) << text;
  }

  // The pointers point into the strings in words, so words must outlive the result and must not
  // change. The trailing null is the end that execv needs.
  static std::vector<char*> Argv(std::vector<std::string>& words) {
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    return argv;
  }

  // Runs the program in a terminal of its own and types `password` and
  // Enter once it asks; half a minute at most (the password hash is slow by
  // design, and slower still in the sanitizers).
  Session InTerminal(std::vector<std::string> arguments, const std::string& password) const {
    std::vector<std::string> words{KEYLARK_PROGRAM};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv = Argv(words);
    int master = -1;
    // The terminal has 25 rows and 80 columns.
    winsize size{25, 80, 0, 0};
    // The child gets the pty's other side as its controlling terminal and its standard streams.
    // The parent reads and writes through master.
    const pid_t child = ::forkpty(&master, nullptr, nullptr, &size);
    if (child == 0) {
      // Status 126 means the child could not enter the folder, and 127 that execv failed. Either
      // way the child never runs the test's own code.
      if (::chdir(folder_.c_str()) != 0) ::_exit(126);
      ::setenv("LANG", "C.UTF-8", 1);
      ::setenv("TERM", "xterm", 1);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    Session run;
    bool typed = false;
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    for (;;) {
      pollfd p{master, POLLIN, 0};
      if (Clock::now() > deadline) {
        ADD_FAILURE() << "the program did not end: " << run.screen;
        ::kill(child, SIGKILL);
        break;
      }
      // The 50 ms timeout lets the deadline above be checked even while the program writes
      // nothing.
      if (::poll(&p, 1, 50) <= 0) continue;
      char buffer[4096];
      const ssize_t n = ::read(master, buffer, sizeof buffer);
      if (n <= 0) break;  // the program ended: the terminal is hung up
      run.screen.append(buffer, static_cast<size_t>(n));
      // The whole output so far is searched, because the prompt may arrive split over two reads.
      // typed makes sure the password is sent only once.
      if (!typed && run.screen.find("Password of examiner") != std::string::npos) {
        // Enter on a terminal is a carriage return.
        const std::string line = password + "\r";
        EXPECT_EQ(::write(master, line.data(), line.size()), static_cast<ssize_t>(line.size()));
        typed = true;
      }
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(master);
    // A killed child gets 1000 plus its signal, for example 1009 after SIGKILL. This keeps it
    // apart from exit statuses 0 to 255.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    return run;
  }

  // Runs it as a script would: no terminal at all.
  Session WithoutTerminal(std::vector<std::string> arguments) const {
    std::vector<std::string> words{KEYLARK_PROGRAM};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv = Argv(words);
    const fs::path out = folder_ / ".out";
    const pid_t child = ::fork();
    if (child == 0) {
      ::setsid();
      const int in = ::open("/dev/null", O_RDONLY);
      // stdout and stderr share one file, so screen holds both in the order they were written.
      const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (in < 0 || o < 0 || ::chdir(folder_.c_str()) != 0) ::_exit(126);
      ::dup2(in, STDIN_FILENO);
      ::dup2(o, STDOUT_FILENO);
      ::dup2(o, STDERR_FILENO);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    // The child is reaped before the file is read, so its output is complete.
    int status = 0;
    ::waitpid(child, &status, 0);
    Session run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    std::ifstream in(out, std::ios::binary);
    run.screen.assign(std::istreambuf_iterator<char>(in), {});
    fs::remove(out);
    return run;
  }

  fs::path folder_;
};

TEST_F(ResultsCommand, TheRightPasswordShowsOnlyThatExaminersFilesAndIsNeverEchoed) {
  const Session r = InTerminal({"--results", "--examiner", "Ann"}, "pw1");
  ASSERT_EQ(r.status, 0) << r.screen;
  // screen holds everything the terminal showed, so pw1 is absent only if it was never echoed.
  EXPECT_EQ(r.screen.find("pw1"), std::string::npos) << r.screen;
  EXPECT_NE(r.screen.find("A1.MRR"), std::string::npos) << r.screen;
  EXPECT_EQ(r.screen.find("B1.MRR"), std::string::npos) << r.screen;
  EXPECT_LT(r.screen.find("A2.MRR"), r.screen.find("A1.MRR"));  // 08:00 before 09:00
  // A2 sent HHHHH and got SSHHH: two H were typed as S.
  EXPECT_NE(r.screen.find("H as S 2 times"), std::string::npos) << r.screen;
  // A1 sent PARIS PARIS and got PRIS PARIS: one A is missing.
  EXPECT_NE(r.screen.find("A missed 1 time"), std::string::npos) << r.screen;
  const Session csv = InTerminal({"--results", "--examiner", "Bob", "--csv"}, "pw2");
  ASSERT_EQ(csv.status, 0) << csv.screen;
  // Bob's one result, whose answer is the same as its text, as a CSV row that starts with the file
  // name.
  EXPECT_NE(csv.screen.find("B1.MRR,Cy,02-03-2026,07:00:00,20,60,100.0,0,5"), std::string::npos)
      << csv.screen;
}

TEST_F(ResultsCommand, AWrongPasswordGetsOneLineAndStatusOne) {
  // Another examiner's password, an empty one, and the right one in other case are all refused.
  for (const char* wrong : {"pw2", "", "PW1"}) {
    const Session r = InTerminal({"--results", "--examiner", "Ann"}, wrong);
    EXPECT_EQ(r.status, 1) << wrong;
    EXPECT_NE(r.screen.find("keylark: wrong password for examiner Ann\r\n"), std::string::npos)
        << r.screen;
    EXPECT_EQ(r.screen.find("A1.MRR"), std::string::npos) << r.screen;
  }
  // A name no record holds is refused the same way.
  Put("Z1.MRR", Result("Jo", "Zed", "09:00:00", "E", "E"));
  // Naming the file instead of an examiner makes the program take the examiner from the record.
  // Zed has no entry in MORSE.DAT.
  const Session nobody = InTerminal({"--results", "Z1.MRR"}, "pw1");
  EXPECT_EQ(nobody.status, 1);
  EXPECT_NE(nobody.screen.find("wrong password for examiner Zed"), std::string::npos);
}

TEST_F(ResultsCommand, WithoutATerminalItRefusesAndShowsNothing) {
  const Session r = WithoutTerminal({"--results", "--examiner", "Ann"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.screen.find("needs a terminal to ask for the examiner's password"), std::string::npos)
      << r.screen;
  EXPECT_EQ(r.screen.find("A1.MRR"), std::string::npos) << r.screen;
  // Exactly one line: the refusal and nothing more.
  EXPECT_EQ(std::count(r.screen.begin(), r.screen.end(), '\n'), 1) << r.screen;
}

TEST_F(ResultsCommand, BadFilesAreNamedAndLeftOutAndTwoExaminersMustBeChosenBetween) {
  // The first 25 characters end just after the date field, in the middle of the record.
  Put("CUT.MRR", Result("Jo", "Ann", "09:00:00", "PARIS", "PARIS").substr(0, 25));
  Put("JUNK.MRR", std::string("\x7f"
                              "ELF\0\0\0",
                              7));
  const Session r = InTerminal({"--results", "--examiner", "Ann"}, "pw1");
  EXPECT_EQ(r.status, 0) << r.screen;
  EXPECT_NE(r.screen.find("keylark: CUT.MRR: cut short"), std::string::npos) << r.screen;
  EXPECT_NE(r.screen.find("keylark: JUNK.MRR: not a result file"), std::string::npos);
  EXPECT_NE(r.screen.find("A1.MRR"), std::string::npos);
  // Without --examiner, and with files from both examiners, the program asks for a choice instead
  // of a password.
  const Session both = WithoutTerminal({"--results"});
  EXPECT_EQ(both.status, 1);
  EXPECT_NE(both.screen.find("2 examiners (Ann, Bob): name one with --examiner"), std::string::npos)
      << both.screen;
}

}  // namespace
}  // namespace keylark
