// The command line: what the user asked for, read before the terminal or the
// sound card is touched, so that the answers that need neither come at once,
// with or without a terminal.
#pragma once

#include <string>
#include <vector>

#include "platform/sound/audio.h"
#include "shell/render.h"
#include "shell/results_command.h"

namespace keylark {

struct CommandLine {
  enum class Action { Train, Help, Version, ListDevices, Render, Results, Refused };
  Action action = Action::Train;
  std::string folder;  // -C: where to work instead of the current folder
  AudioOptions audio;
  RenderRequest render;
  ResultsRequest results;
  std::string problem;  // why the command line was refused, one line
};

// Reads the arguments (without the program's name). `audio` is what the
// environment chose; the options go over it.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments, AudioOptions audio);

// The usage, every option and the environment the program reads.
std::string HelpText();
// "keylark 4.01" and the libraries it uses, loaded or not.
std::string VersionText();

// The exit status of a refused command line.
inline constexpr int kUsageStatus = 2;

// Makes `folder` the current folder (nothing when empty). Returns 0, or 1
// after a line on stderr saying why it cannot.
int EnterFolder(const std::string& folder);

// Carries out what the command line asked for, the trainer apart: enters the
// folder where the action needs it, prints, and returns the exit status. The
// trainer itself is the entry point's.
int RunCommand(const CommandLine& command);

}  // namespace keylark
