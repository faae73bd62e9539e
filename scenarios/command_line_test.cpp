// The real program started from the command line as a script would start it:
// no terminal (a session of its own, the keyboard /dev/null, the output
// files), no TERM and no sound. What needs neither must answer at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sndfile.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/analysis.h"
#include "core/program_state.h"
#include "platform/platform.h"
#include "platform/sound/synth.h"
#include "shell/render.h"

namespace keylark {
namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;  // the exit status, or 1000 + the signal that ended it
  std::string out;
  std::string err;
};

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class CommandLineProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("keylark-command-line-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(folder_, ec);
  }

  // Runs the program in the test's folder and waits for it, ten seconds at
  // most: a program that waits for a terminal fails here.
  Outcome Start(const std::vector<std::string>& arguments) const {
    const fs::path out = folder_ / ".stdout";
    const fs::path err = folder_ / ".stderr";
    std::vector<std::string> words{KEYLARK_PROGRAM};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment{"PATH=/usr/bin:/bin", "LANG=C.UTF-8",
                                         "KEYLARK_AUDIO_DEVICE=none",
                                         "ASAN_OPTIONS=detect_leaks=1"};
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
      ::setsid();  // no controlling terminal
      const int in = ::open("/dev/null", O_RDONLY);
      const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (in < 0 || o < 0 || e < 0 || ::chdir(folder_.c_str()) != 0) ::_exit(126);
      ::dup2(in, STDIN_FILENO);
      ::dup2(o, STDOUT_FILENO);
      ::dup2(e, STDERR_FILENO);
      ::execve(argv[0], argv.data(), envp.data());
      ::_exit(127);
    }
    Outcome run;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (::waitpid(child, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        ADD_FAILURE() << "the program did not end";
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    run.out = ReadAll(out);
    run.err = ReadAll(err);
    fs::remove(out);
    fs::remove(err);
    return run;
  }

  void Write(const fs::path& name, const std::string& text) const {
    fs::create_directories((folder_ / name).parent_path());
    std::ofstream(folder_ / name, std::ios::binary) << text;
  }
  // Every file the folder holds, and in its folders, by name.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(folder_)) {
      names.push_back(fs::relative(e.path(), folder_).string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path folder_;
};

size_t Lines(const std::string& text) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST_F(CommandLineProgram, HelpVersionAndARefusalAnswerWithoutATerminal) {
  const Outcome help = Start({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(help.out.rfind("Usage: keylark", 0), 0U) << help.out;
  // The environment the program reads, its own and its libraries'.
  for (const char* variable : {"TERM", "LANG", "LC_ALL", "KEYLARK_AUDIO_DEVICE", "PULSE_SERVER",
                               "PRINTER", "LPDEST", "CUPS_SERVER"}) {
    EXPECT_NE(help.out.find(variable), std::string::npos) << variable;
  }

  const Outcome version = Start({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.substr(0, version.out.find('\n')), "keylark 4.01");
  for (const char* library :
       {"ncurses", "libsodium", "libcups", "libpulse", "libasound", "libsndfile"}) {
    EXPECT_NE(version.out.find(library), std::string::npos) << library;
  }

  for (const std::vector<std::string>& refused :
       std::vector<std::vector<std::string>>{{"--bogus"}, {"-q"}, {"stray"}, {"--wpm", "20"}}) {
    const Outcome r = Start(refused);
    EXPECT_EQ(r.status, 2) << refused[0];
    EXPECT_EQ(r.out, "") << refused[0];
    EXPECT_EQ(Lines(r.err), 1U) << r.err;
    EXPECT_EQ(r.err.rfind("keylark: ", 0), 0U) << r.err;
  }
  // Nothing was left in the folder (a settings file, a log).
  EXPECT_TRUE(Files().empty());
}

TEST_F(CommandLineProgram, WithoutATerminalTheTrainerSaysSoAndEnds) {
  const Outcome r = Start({"--no-sound"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(Lines(r.err), 1U) << r.err;
  const Outcome elsewhere = Start({"-C", "no such folder"});
  EXPECT_EQ(elsewhere.status, 1);
  EXPECT_NE(elsewhere.err.find("no such folder"), std::string::npos) << elsewhere.err;
}

// The 50 % points of the envelope of a mono sound file, in samples.
struct Heard {
  int sampleRate = 0;
  sf_count_t frames = 0;
  std::vector<double> edges;
  double frequency = 0;  // of the first tone, from its zero crossings
};

Heard ReadBack(const fs::path& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  Heard heard;
  if (file == nullptr) {
    ADD_FAILURE() << path << ": " << sf_strerror(nullptr);
    return heard;
  }
  EXPECT_EQ(info.channels, 1);
  std::vector<float> samples(static_cast<size_t>(info.frames));
  EXPECT_EQ(sf_readf_float(file, samples.data(), info.frames), info.frames);
  sf_close(file);
  heard.sampleRate = info.samplerate;
  heard.frames = info.frames;
  heard.edges = HalfCrossings(Envelope(samples), Synthesizer::kAmplitude / 2.0);
  if (heard.edges.size() >= 2) {
    // The steady part of the tone, clear of its edges.
    const auto margin = static_cast<size_t>(Synthesizer::kDefaultEdgeSeconds * info.samplerate);
    const auto first = static_cast<size_t>(heard.edges[0]) + margin;
    const auto last = static_cast<size_t>(heard.edges[1]) - margin;
    std::vector<double> crossings;
    for (size_t n = first + 1; n < last; ++n) {
      const double a = samples[n - 1];
      const double b = samples[n];
      if ((a < 0) != (b < 0)) crossings.push_back(static_cast<double>(n - 1) + a / (a - b));
    }
    if (crossings.size() >= 2) {
      heard.frequency = static_cast<double>(crossings.size() - 1) / 2.0 /
                        ((crossings.back() - crossings.front()) / info.samplerate);
    }
  }
  return heard;
}

// Where the key goes down and up, in samples, for Morse written as dots and
// dashes, a blank between characters and " / " between words, with
// `character` seconds between characters and `word` between words.
std::vector<double> SpacedEdges(const std::string& morse, double dit, double character, double word,
                                int rate) {
  std::vector<double> edges;
  double at = kRenderLead.count();
  bool inCharacter = false;
  for (char c : morse) {
    if (c == '.' || c == '-') {
      edges.push_back(at * rate);
      at += (c == '.' ? 1 : 3) * dit;
      edges.push_back(at * rate);
      at += dit;
      inCharacter = true;
    } else if (c == ' ') {
      if (inCharacter) at += character - dit;
      inCharacter = false;
    } else if (c == '/') {
      at += word - character;
    }
  }
  return edges;
}

// The trainer's own gaps: one dit within a character, three between
// characters, and nine between words (a blank is six dits of its own).
std::vector<double> IdealEdges(const std::string& morse, double ditSeconds, int rate) {
  return SpacedEdges(morse, ditSeconds, 3 * ditSeconds, 9 * ditSeconds, rate);
}

double DitSeconds(int wpm, int calibration) {
  Settings s;
  s.SetCalibrationSeconds(calibration);
  s.SetWordsPerMinute(wpm);
  return s.ElementTicks / 18.2;  // the PC timer ticks 18.2 times a second
}

void ExpectEdges(const Heard& heard, const std::vector<double>& ideal) {
  ASSERT_EQ(heard.edges.size(), ideal.size());
  double worst = 0;
  for (size_t k = 0; k < ideal.size(); ++k) {
    worst = std::max(worst, std::abs(heard.edges[k] - ideal[k]));
    EXPECT_NEAR(heard.edges[k], ideal[k], 1.0) << "edge " << k;
  }
  ::testing::Test::RecordProperty("worst_edge_error_samples", std::to_string(worst));
}

TEST_F(CommandLineProgram, RenderedFileHasEveryEdgeWithinASampleOfItsPlace) {
  // The folder's settings: 15 wpm, 700 Hz, a 150-second calibration.
  Write("MORSE.DTA", "15,700,0,COL\n150,20.63333,OFF\n");
  // Lower case, a line break, a quote and a prosign, as a practice file has them.
  Write("PARIS.MOR", "paris 73\n\"[AR]");
  const Outcome r = Start({"--render", "PARIS.MOR", "--output", "paris.wav"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // P A R I S, blank, 7 3, the line break's blank, the quote as ', and AR.
  const std::string morse = ".--. .- .-. .. ... / --... ...-- / .-..-. .-.-.";
  const double dit = DitSeconds(15, 150);
  const Heard heard = ReadBack(folder_ / "paris.wav");
  EXPECT_EQ(heard.sampleRate, kRenderSampleRate);
  EXPECT_NEAR(heard.frequency, 700, 1);
  const std::vector<double> ideal = IdealEdges(morse, dit, kRenderSampleRate);
  ExpectEdges(heard, ideal);
  // The last symbol's gap, then the lead-out, to the sample that holds its end.
  EXPECT_NEAR(static_cast<double>(heard.frames),
              ideal.back() + (3 * dit + kRenderLead.count()) * kRenderSampleRate, 1.0);
}

TEST_F(CommandLineProgram, TheCommandLineGoesOverTheFolderSettingsAndALongTextDoesNotDrift) {
  Write("lessons/MORSE.DTA", "15,700,0,COL\n150,20.63333,OFF\n");
  std::string text;
  std::string morse;
  for (int k = 0; k < 40; ++k) {
    text += "EM0 ";
    morse += ". -- ----- / ";
  }
  Write("lessons/LONG.MOR", text);
  const Outcome r = Start({"-C", "lessons", "--render", "LONG.MOR", "-o", "long.wav", "--wpm", "40",
                           "--calibrate", "100"});
  ASSERT_EQ(r.status, 0) << r.err;
  const Heard heard = ReadBack(folder_ / "lessons/long.wav");
  EXPECT_NEAR(heard.frequency, 700, 1);
  ExpectEdges(heard, IdealEdges(morse, DitSeconds(40, 100), kRenderSampleRate));
}

TEST_F(CommandLineProgram, EveryFormatIsWrittenOrRefusedInOneLine) {
  Write("A.MOR", "E");
  for (const char* name : {"a.wav", "a.flac", "a.ogg", "a.mp3", "A.WAV"}) {
    const Outcome r = Start({"--render", "A.MOR", "--output", name, "--tone", "600"});
    // A library built without MPEG says so, and nothing is written.
    if (r.status != 0 && std::string(name) == "a.mp3") {
      EXPECT_NE(r.err.find("cannot write MP3"), std::string::npos) << r.err;
      EXPECT_FALSE(fs::exists(folder_ / name));
      continue;
    }
    EXPECT_EQ(r.status, 0) << name << ": " << r.err;
    SF_INFO info{};
    SNDFILE* file = sf_open((folder_ / name).c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr) << name;
    sf_close(file);
    EXPECT_EQ(info.channels, 1) << name;
  }
}

TEST_F(CommandLineProgram, BadRenderingsSayWhyInOneLineAndLeaveNothingBehind) {
  Write("A.MOR", "PARIS");
  Write("EMPTY.MOR", "");
  Write("old.wav", "an older file");
  fs::create_directories(folder_ / "locked");
  Write("locked/keep.wav", "kept");
  fs::permissions(folder_ / "locked/keep.wav", fs::perms::owner_read);
  fs::create_directories(folder_ / "a folder.wav");
  struct Bad {
    std::vector<std::string> arguments;
    int status;
    std::string says;
  };
  const std::vector<Bad> cases = {
      {{"--render", "MISSING.MOR", "-o", "x.wav"}, 1, "MISSING.MOR"},
      {{"--render", "locked", "-o", "x.wav"}, 1, "locked"},
      {{"--render", "A.MOR", "-o", "x.xyz"}, 1, ".wav"},
      {{"--render", "A.MOR", "-o", "x"}, 1, ".wav"},
      {{"--render", "A.MOR", "-o", "no/such/folder/x.wav"}, 1, "no/such/folder/x.wav"},
      {{"--render", "A.MOR", "-o", "locked/keep.wav"}, 1, "read-only"},
      {{"--render", "A.MOR", "-o", "a folder.wav"}, 1, "folder"},
      {{"--render", "A.MOR", "-o", "x.wav", "--wpm", "50"}, 2, "--wpm"},
      {{"-C", "missing", "--render", "A.MOR", "-o", "x.wav"}, 1, "missing"},
  };
  for (const Bad& bad : cases) {
    const Outcome r = Start(bad.arguments);
    EXPECT_EQ(r.status, bad.status) << bad.arguments[1] << bad.arguments[3] << ": " << r.err;
    EXPECT_EQ(Lines(r.err), 1U) << r.err;
    EXPECT_NE(r.err.find(bad.says), std::string::npos) << r.err;
  }
  EXPECT_EQ(ReadAll(folder_ / "old.wav"), "an older file");
  EXPECT_EQ(ReadAll(folder_ / "locked/keep.wav"), "kept");
  const std::vector<std::string> expected{"A.MOR",  "EMPTY.MOR",       "a folder.wav",
                                          "locked", "locked/keep.wav", "old.wav"};
  EXPECT_EQ(Files(), expected);

  // An empty text is the lead-in and lead-out, in silence.
  const Outcome empty = Start({"--render", "EMPTY.MOR", "-o", "old.wav"});
  EXPECT_EQ(empty.status, 0) << empty.err;
  const Heard heard = ReadBack(folder_ / "old.wav");
  EXPECT_TRUE(heard.edges.empty());
  EXPECT_EQ(heard.frames, static_cast<sf_count_t>(2 * kRenderLead.count() * kRenderSampleRate));
}

TEST_F(CommandLineProgram, SymbolsThatAreNotMorseAreNamedAndSentAsAnError) {
  Write("ODD.MOR", "E{E\x01\xC3\xA9");
  const Outcome r = Start({"--render", "ODD.MOR", "-o", "odd.wav"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("\"{\" is not Morse"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("\\x01"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("\\xC3"), std::string::npos) << r.err;
  // Only printable text reaches the user's terminal.
  for (unsigned char c : r.err) EXPECT_TRUE(c == '\n' || (c >= 32 && c < 127)) << int(c);
  // E [ERR] E [ERR] [ERR] [ERR]: the error prosign is ........ (eight dits).
  const Heard heard = ReadBack(folder_ / "odd.wav");
  EXPECT_EQ(heard.edges.size(), 2 * (1 + 8 + 1 + 8 + 8 + 8));
}

TEST_F(CommandLineProgram, FarnsworthKeepsTheCharactersAndStretchesEveryGapToTheSample) {
  Write("MORSE.DTA", "15,700,0,COL\n150,20.63333,OFF\n");
  Write("PARIS.MOR", "PARIS PARIS\n[AR]");
  const Outcome r =
      Start({"--render", "PARIS.MOR", "-o", "f.wav", "--wpm", "20", "--farnsworth", "10"});
  ASSERT_EQ(r.status, 0) << r.err;
  const double dit = DitSeconds(20, 150);
  // A word of 50 units, 31 of them within its characters, at 10 words a
  // minute in the trainer's own measure of a word: 50 dits at 20.
  const double unit = dit * (50.0 * 20 / 10 - 31) / 19;
  const std::string paris = ".--. .- .-. .. ... ";
  const std::string morse = paris + "/ " + paris + "/ .-.-. ";
  const Heard heard = ReadBack(folder_ / "f.wav");
  ExpectEdges(heard, SpacedEdges(morse, dit, 3 * unit, 7 * unit, kRenderSampleRate));
  // At the speed of the characters the gaps are the usual three and seven.
  const Outcome same =
      Start({"--render", "PARIS.MOR", "-o", "g.wav", "--wpm", "20", "--farnsworth", "20"});
  ASSERT_EQ(same.status, 0) << same.err;
  ExpectEdges(ReadBack(folder_ / "g.wav"),
              SpacedEdges(morse, dit, 3 * dit, 7 * dit, kRenderSampleRate));
  const Outcome faster =
      Start({"--render", "PARIS.MOR", "-o", "h.wav", "--wpm", "20", "--farnsworth", "21"});
  EXPECT_EQ(faster.status, 1);
  EXPECT_EQ(Lines(faster.err), 1U) << faster.err;
  EXPECT_FALSE(fs::exists(folder_ / "h.wav"));
}

TEST_F(CommandLineProgram, AKochLessonIsTheGroupsItsAnswersSayForAsLongAsAsked) {
  Write("MORSE.DTA", "15,700,0,COL\n150,20.63333,OFF\n");
  const Outcome r = Start({"--groups", "koch:2", "--minutes", "1", "--seed", "42", "--answers",
                           "answers.txt", "-o", "koch.wav"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string answers = ReadAll(folder_ / "answers.txt");
  std::string morse;
  size_t groups = 0;
  std::istringstream words(answers);
  for (std::string group; words >> group; ++groups) {
    ASSERT_EQ(group.size(), 5U) << group;
    for (char c : group) {
      ASSERT_TRUE(c == 'K' || c == 'M') << answers;
      morse += c == 'K' ? "-.- " : "-- ";
    }
    morse += "/ ";
  }
  morse.resize(morse.size() - 2);  // no blank after the last group
  const double dit = DitSeconds(15, 150);
  const Heard heard = ReadBack(folder_ / "koch.wav");
  const std::vector<double> ideal = IdealEdges(morse, dit, kRenderSampleRate);
  ExpectEdges(heard, ideal);
  // A minute of Morse: the next group, with its blank, would not have fit.
  const double seconds = (ideal.back() / kRenderSampleRate + 3 * dit) - kRenderLead.count();
  EXPECT_LE(seconds, 60.0);
  EXPECT_GT(seconds + 6 * dit + 5 * 12 * dit, 60.0);
  EXPECT_GT(groups, 5U);
  // The same seed, the same lesson; the learner's own set, in brackets too.
  const Outcome again = Start({"--groups", "koch:2", "--minutes", "1", "--seed", "42", "--answers",
                               "again.txt", "-o", "again.wav"});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(ReadAll(folder_ / "again.txt"), answers);
  EXPECT_EQ(ReadAll(folder_ / "again.wav"), ReadAll(folder_ / "koch.wav"));
  const Outcome own =
      Start({"--groups", "e[ar]", "--minutes", "1", "--answers", "own.txt", "-o", "own.ogg"});
  ASSERT_EQ(own.status, 0) << own.err;
  EXPECT_EQ(ReadAll(folder_ / "own.txt").find_first_not_of("E[AR] \n"), std::string::npos);
  for (const auto& bad : std::vector<std::vector<std::string>>{
           {"--groups", "koch:1", "--minutes", "1", "-o", "x.wav"},
           {"--groups", "koch:42", "--minutes", "1", "-o", "x.wav"},
           {"--groups", "E{", "--minutes", "1", "-o", "x.wav"}}) {
    const Outcome refused = Start(bad);
    EXPECT_EQ(refused.status, 1) << bad[1];
    EXPECT_EQ(Lines(refused.err), 1U) << refused.err;
    EXPECT_FALSE(fs::exists(folder_ / "x.wav"));
  }
}

TEST_F(CommandLineProgram, ABinaryFileIsRefusedAndAKilledRenderingsLeftoverRemoved) {
  std::ifstream program("/bin/ls", std::ios::binary);
  std::string head(3000, '\0');
  program.read(head.data(), 3000);
  Write("LS.MOR", head);
  const Outcome r = Start({"--render", "LS.MOR", "-o", "ls.wav"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(Lines(r.err), 1U) << r.err;
  EXPECT_NE(r.err.find("not a text file"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(folder_ / "ls.wav"));

  // What a rendering killed with SIGKILL leaves, five minutes ago.
  Write("E.MOR", "E");
  Write("lesson.wav.Ab12Cd.tmp~", "half a file");
  fs::last_write_time(folder_ / "lesson.wav.Ab12Cd.tmp~",
                      fs::file_time_type::clock::now() - std::chrono::minutes(5));
  const Outcome next = Start({"--render", "E.MOR", "-o", "lesson.wav"});
  EXPECT_EQ(next.status, 0) << next.err;
  EXPECT_FALSE(fs::exists(folder_ / "lesson.wav.Ab12Cd.tmp~"));
  EXPECT_TRUE(fs::exists(folder_ / "lesson.wav"));
}

}  // namespace
}  // namespace keylark
