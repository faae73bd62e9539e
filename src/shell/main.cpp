// Entry point: the command line, then the trainer on the terminal and the
// sound card, or what the command line asked for instead.
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "exams/timed_run.h"
#include "platform/disk/leftovers.h"
#include "platform/platform_error.h"
#include "platform/terminal/terminal_platform.h"
#include "shell/command_line.h"
#include "shell/main_program.h"

namespace {

int RunTrainer(const keylark::AudioOptions& audio) {
  using namespace keylark;
  std::unique_ptr<TerminalPlatform> platform;
  int code = 0;
  bool farewell = false;
  std::string reason;
  std::string recovered;
  try {
    platform = std::make_unique<TerminalPlatform>(audio);
    ProgramState state(*platform);
    RemoveSaveLeftovers(platform->Files().Root());
    recovered = RecoverTestJournal(platform->Files());
    platform->Start();
    MainProgram(state);
    farewell = true;
  } catch (const EndProgram& e) {
    code = e.Code();
    reason = e.Reason();
  } catch (const std::exception& e) {
    code = 1;
    reason = e.what();
  }
  // The terminal is back before anything is printed: while the screen was up,
  // stderr went nowhere.
  if (platform) platform->Stop();
  if (!recovered.empty()) {
    std::fprintf(stderr, "keylark: the answers of a test that was cut short are kept in %s\n",
                 recovered.c_str());
  }
  if (!reason.empty()) std::fprintf(stderr, "keylark: %s\n", reason.c_str());
  if (farewell) {
    // The farewell stays in the terminal after the screen has gone.
    std::printf("\n%17s%s\n%18s%s\n\n%26s%s\n\n", "", kFarewellLines[0], "", kFarewellLines[1], "",
                kFarewellLines[2]);
  }
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace keylark;
  const CommandLine command =
      ParseCommandLine({argv + 1, argv + argc}, AudioOptionsFromEnvironment());
  if (command.action == CommandLine::Action::Train) {
    const int entered = EnterFolder(command.folder);
    return entered != 0 ? entered : RunTrainer(command.audio);
  }
  return RunCommand(command);
}
