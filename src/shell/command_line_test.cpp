#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <regex>

namespace keylark {
namespace {

using Action = CommandLine::Action;

struct Case {
  std::vector<std::string> arguments;
  Action action;
  std::string problem;  // a part of the refusal, for a refused line
};

TEST(CommandLine, EachLineChoosesItsActionOrIsRefusedWithTheReason) {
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
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.arguments) line += a + " ";
    const CommandLine parsed = ParseCommandLine(c.arguments, {});
    EXPECT_EQ(parsed.action, c.action) << line << ": " << parsed.problem;
    if (c.action == Action::Refused) {
      EXPECT_NE(parsed.problem.find(c.problem), std::string::npos)
          << line << ": " << parsed.problem;
      EXPECT_EQ(parsed.problem.find('\n'), std::string::npos) << line;
    }
  }
}

TEST(CommandLine, ValuesReachTheirPlaceAndTheOptionsGoOverTheEnvironment) {
  AudioOptions fromEnvironment;
  fromEnvironment.device = "sink.from.environment";
  CommandLine c = ParseCommandLine({"-C", "a folder", "--no-sound"}, fromEnvironment);
  EXPECT_EQ(c.folder, "a folder");
  EXPECT_TRUE(c.audio.soundOff);
  EXPECT_EQ(ParseCommandLine({}, fromEnvironment).audio.device, "sink.from.environment");

  AudioOptions off;
  off.soundOff = true;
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
  EXPECT_FALSE(c.render.wordsPerMinute || c.render.toneFrequency || c.render.calibrationSeconds);
  // A second reading starts afresh, as the parser keeps its place between calls.
  EXPECT_EQ(ParseCommandLine({"-C", "x"}, {}).folder, "x");
}

TEST(CommandLine, HelpNamesEveryOptionTheParserTakes) {
  const std::string help = HelpText();
  for (const char* option :
       {"-C, --directory", "--no-sound", "--device", "--list-devices", "--render", "-o, --output",
        "--wpm", "--tone", "--calibrate", "-h, --help", "-V, --version"}) {
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
  // Every option the help shows is one the parser takes.
  const std::regex shown("--[a-z-]+");
  for (auto it = std::sregex_iterator(help.begin(), help.end(), shown);
       it != std::sregex_iterator(); ++it) {
    const std::string option = it->str();
    EXPECT_NE(ParseCommandLine({option}, {}).problem.find("unknown option"), 0U) << option;
  }
  EXPECT_EQ(help.find('\t'), std::string::npos);
  size_t start = 0;
  for (size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1) {
    EXPECT_LE(end - start, 80U) << help.substr(start, end - start);
  }
}

}  // namespace
}  // namespace keylark
