// Entry point: the trainer on the terminal and the sound card.
#include <cstdio>
#include <exception>

#include "screen/platform_error.h"
#include "screen/terminal_platform.h"
#include "shell/main_program.h"

int main() {
  using namespace keylark;
  TerminalPlatform platform;
  ProgramState state(platform);
  int code = 0;
  bool farewell = false;
  try {
    platform.Start();
    MainProgram(state);
    farewell = true;
  } catch (const EndProgram& e) {
    code = e.Code();
  } catch (const std::exception& e) {
    platform.Stop();
    std::fprintf(stderr, "keylark: %s\n", e.what());
    return 1;
  }
  platform.Stop();
  if (farewell) {
    // The farewell stays in the terminal after the screen has gone.
    std::printf("\n%17s%s\n%18s%s\n\n%26s%s\n\n", "", kFarewellLines[0], "", kFarewellLines[1], "",
                kFarewellLines[2]);
  }
  return code;
}
