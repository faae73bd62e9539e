// Entry point: the trainer on the terminal and the sound card.
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "platform/leftovers.h"
#include "platform/platform_error.h"
#include "platform/terminal_platform.h"
#include "shell/main_program.h"

int main() {
  using namespace keylark;
  std::unique_ptr<TerminalPlatform> platform;
  int code = 0;
  bool farewell = false;
  std::string reason;
  try {
    platform = std::make_unique<TerminalPlatform>();
    ProgramState state(*platform);
    RemoveSaveLeftovers(platform->Files().Root());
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
  if (!reason.empty()) std::fprintf(stderr, "keylark: %s\n", reason.c_str());
  if (farewell) {
    // The farewell stays in the terminal after the screen has gone.
    std::printf("\n%17s%s\n%18s%s\n\n%26s%s\n\n", "", kFarewellLines[0], "", kFarewellLines[1], "",
                kFarewellLines[2]);
  }
  return code;
}
