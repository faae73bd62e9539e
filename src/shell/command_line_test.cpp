/*
 * Table tests of ParseCommandLine and HelpText. Each Case gives the arguments, the expected action
 * and, for a refusal, a piece that the one-line problem must contain; the loop checks that piece
 * and that the problem has no newline. A second test follows each value into its field and checks
 * that the options override the environment's AudioOptions. A third keeps the help and the parser
 * in step: every option listed is shown, every --word shown is known to the parser, and no help
 * line has a tab or runs past 80 characters.
 */
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <regex>

namespace keylark {
namespace {

using Action = CommandLine::Action;

struct Case {
  std::vector<std::string> arguments;
  Action action;
  // Matched as a substring, so one case can stand for a whole family of messages.
  std::string problem;  // a part of the refusal, for a refused line
};

TEST(CommandLine, EachLineChoosesItsActionOrIsRefusedWithTheReason) {
  // Unknown options, missing values and bad numbers are refused during the parse, before help or
  // version is considered; conflicts between options go through Decide, where help and version
  // win.
  const Case cases[] = {
      {{}, Action::Train, ""},
      {{"-C", "lessons"}, Action::Train, ""},
      {{"--directory=lessons", "--no-sound"}, Action::Train, ""},
      {{"--help"}, Action::Help, ""},
      {{"-h", "--bogus"}, Action::Refused, "unknown option --bogus"},
      // Help and version answer whatever else the line asks.
      {{"--render", "A.MOR", "-V"}, Action::Version, ""},
      {{"--list-devices"}, Action::ListDevices, ""},
      {{"--render", "A.MOR", "-o", "a.wav", "--wpm", "20"}, Action::Render, ""},
      {{"--render=A.MOR", "--output=a.flac", "--tone=600", "--calibrate=100"}, Action::Render, ""},
      {{"-x"}, Action::Refused, "unknown option -x"},
      {{"-hx"}, Action::Refused, "unknown option -x"},
      {{"--bogus=1"}, Action::Refused, "unknown option --bogus"},
      {{"lessons"}, Action::Refused, "unexpected argument 'lessons'"},
      {{"-C"}, Action::Refused, "-C needs a value"},
      {{"--device"}, Action::Refused, "--device needs a value"},
      {{"--no-sound", "--device", "hw:0"}, Action::Refused, "do not go together"},
      {{"--list-devices", "--render", "A.MOR"}, Action::Refused, "do not go together"},
      {{"--render", "A.MOR"}, Action::Refused, "--render needs --output"},
      {{"--wpm", "20"}, Action::Refused, "go with --render"},
      {{"-o", "a.wav"}, Action::Refused, "go with --render"},
      {{"--render", "A", "-o", "a.wav", "--wpm", "4"}, Action::Refused, "from 5 to 40, not '4'"},
      {{"--render", "A", "-o", "a.wav", "--wpm", "41"}, Action::Refused, "not '41'"},
      {{"--render", "A", "-o", "a.wav", "--wpm", "20x"}, Action::Refused, "not '20x'"},
      {{"--render", "A", "-o", "a.wav", "--wpm", ""}, Action::Refused, "not ''"},
      {{"--render", "A", "-o", "a.wav", "--tone", "1000"}, Action::Refused, "300 to 999"},
      {{"--render", "A", "-o", "a.wav", "--tone", "99999999999999999999"},
       Action::Refused,
       "300 to 999"},
      {{"--render", "A", "-o", "a.wav", "--calibrate", "99"}, Action::Refused, "100 to 300"},
      // Farnsworth spacing and lessons of groups.
      {{"--render", "A", "-o", "a.wav", "--farnsworth", "8"}, Action::Render, ""},
      {{"--render", "A", "-o", "a.wav", "--farnsworth", "4"}, Action::Refused, "5 to 40"},
      {{"--farnsworth", "8"}, Action::Refused, "go with --render"},
      {{"--groups", "koch:5", "--minutes", "5", "-o", "a.wav"}, Action::Render, ""},
      {{"--groups", "ABC", "--minutes", "1", "--seed", "7", "--answers", "a.txt", "-o", "a.wav"},
       Action::Render,
       ""},
      {{"--groups", "ABC", "-o", "a.wav"}, Action::Refused, "--groups needs --minutes"},
      {{"--groups", "ABC", "--minutes", "1"}, Action::Refused, "--groups needs --output"},
      {{"--groups", "ABC", "--minutes", "0", "-o", "a.wav"}, Action::Refused, "1 to 600"},
      {{"--groups", "ABC", "--minutes", "601", "-o", "a.wav"}, Action::Refused, "1 to 600"},
      {{"--render", "A", "--groups", "B", "--minutes", "1", "-o", "a.wav"},
       Action::Refused,
       "do not go together"},
      {{"--render", "A", "-o", "a.wav", "--minutes", "1"}, Action::Refused, "go with --groups"},
      {{"--render", "A", "-o", "a.wav", "--seed", "1"}, Action::Refused, "go with --groups"},
      {{"--groups", "A", "--minutes", "1", "-o", "a.wav", "--seed", "-1"},
       Action::Refused,
       "--seed wants a whole number"},
      {{"--groups", "A", "--minutes", "1", "-o", "a.wav", "--seed", "99999999999999999999"},
       Action::Refused,
       "--seed wants a whole number"},
      // The examiner's report, the only action that takes names.
      {{"--results"}, Action::Results, ""},
      {{"-C", "class", "--results", "--examiner", "Ann", "--csv", "A.MRR", "B.MRR"},
       Action::Results,
       ""},
      {{"--csv"}, Action::Refused, "go with --results"},
      {{"--examiner", "Ann"}, Action::Refused, "go with --results"},
      {{"--results", "--render", "A", "-o", "a.wav"}, Action::Refused, "--results goes with none"},
      {{"--results", "--list-devices"}, Action::Refused, "--results goes with none"},
      {{"--render", "A", "-o", "a.wav", "B.MRR"}, Action::Refused, "unexpected argument 'B.MRR'"},
  };
  // The line is joined only to name the failing case in the messages.
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.arguments) line += a + " ";
    const CommandLine parsed = ParseCommandLine(c.arguments, {});
    EXPECT_EQ(parsed.action, c.action) << line << ": " << parsed.problem;
    if (c.action == Action::Refused) {
      EXPECT_NE(parsed.problem.find(c.problem), std::string::npos)
          << line << ": " << parsed.problem;
      // A problem of one line keeps the refusal printed by RunCommand to a single line of stderr.
      EXPECT_EQ(parsed.problem.find('\n'), std::string::npos) << line;
    }
  }
}

TEST(CommandLine, ValuesReachTheirPlaceAndTheOptionsGoOverTheEnvironment) {
  AudioOptions fromEnvironment;
  fromEnvironment.device = "sink.from.environment";
  // A folder name with a space arrives whole, since the words are not split again.
  CommandLine c = ParseCommandLine({"-C", "a folder", "--no-sound"}, fromEnvironment);
  EXPECT_EQ(c.folder, "a folder");
  EXPECT_TRUE(c.audio.soundOff);
  // With no sound option, the environment's device passes through unchanged.
  EXPECT_EQ(ParseCommandLine({}, fromEnvironment).audio.device, "sink.from.environment");

  AudioOptions off;
  off.soundOff = true;
  // Naming a device turns the sound back on, even over an environment that had turned it off.
  c = ParseCommandLine({"--device", "plughw:0"}, off);
  EXPECT_FALSE(c.audio.soundOff);
  EXPECT_EQ(c.audio.device, "plughw:0");
  c = ParseCommandLine({"--device=none"}, fromEnvironment);
  EXPECT_TRUE(c.audio.soundOff);
  EXPECT_EQ(c.audio.device, "");

  c = ParseCommandLine({"--render", "LESSON 1.MOR", "--output", "out.ogg", "--wpm", "12", "--tone",
                        "700", "--calibrate", "150"},
                       {});
  EXPECT_EQ(c.render.input, "LESSON 1.MOR");
  EXPECT_EQ(c.render.output, "out.ogg");
  EXPECT_EQ(c.render.wordsPerMinute, 12);
  EXPECT_EQ(c.render.toneFrequency, 700);
  EXPECT_EQ(c.render.calibrationSeconds, 150);
  c = ParseCommandLine({"--render", "A.MOR", "-o", "a.wav"}, {});
  // Numbers not given stay empty, leaving the render free to take them from the folder's
  // MORSE.DTA.
  EXPECT_FALSE(c.render.wordsPerMinute || c.render.toneFrequency || c.render.calibrationSeconds);
  c = ParseCommandLine({"--groups", "koch:12", "--minutes", "10", "--seed", "18446744073709551615",
                        "--answers", "lesson 1.txt", "--farnsworth", "10", "-o", "l.mp3"},
                       {});
  EXPECT_EQ(c.render.input, "");
  EXPECT_EQ(c.render.groups, "koch:12");
  EXPECT_EQ(c.render.minutes, 10);
  // The largest 64-bit value is accepted as a seed.
  EXPECT_EQ(c.render.seed, 18446744073709551615ULL);
  EXPECT_EQ(c.render.answers, "lesson 1.txt");
  EXPECT_EQ(c.render.farnsworth, 10);
  c = ParseCommandLine({"--results", "--examiner", "Ann Smith", "--csv", "A.MRR", "b.mrr"}, {});
  EXPECT_EQ(c.results.examiner, "Ann Smith");
  EXPECT_TRUE(c.results.csv);
  EXPECT_EQ(c.results.files, (std::vector<std::string>{"A.MRR", "b.mrr"}));
  // A second reading starts afresh, as the parser keeps its place between calls.
  EXPECT_EQ(ParseCommandLine({"-C", "x"}, {}).folder, "x");
}

TEST(CommandLine, HelpNamesEveryOptionTheParserTakes) {
  const std::string help = HelpText();
  for (const char* option :
       {"-C, --directory", "--no-sound", "--device", "--list-devices", "--render", "-o, --output",
        "--wpm", "--tone", "--calibrate", "--farnsworth", "--groups", "--minutes", "--seed",
        "--answers", "--results", "--examiner", "--csv", "-h, --help", "-V, --version"}) {
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
  // Every option the help shows is one the parser takes.
  const std::regex shown("--[a-z-]+");
  for (auto it = std::sregex_iterator(help.begin(), help.end(), shown);
       it != std::sregex_iterator(); ++it) {
    const std::string option = it->str();
    // The problem must not begin with "unknown option"; options that need a value are refused for
    // that instead, which still passes.
    EXPECT_NE(ParseCommandLine({option}, {}).problem.find("unknown option"), 0U) << option;
  }
  EXPECT_EQ(help.find('\t'), std::string::npos);
  size_t start = 0;
  // Each line is measured without its newline, so exactly 80 characters passes.
  for (size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1) {
    EXPECT_LE(end - start, 80U) << help.substr(start, end - start);
  }
}

}  // namespace
}  // namespace keylark
