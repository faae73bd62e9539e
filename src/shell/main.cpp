// Smoke entry point: brings the terminal up, draws a window, plays a tone on a
// key and quits on Esc.
#include <cstdio>
#include <exception>

#include "screen/platform_error.h"
#include "screen/terminal_platform.h"

using namespace keylark;

int main() {
  TerminalPlatform platform;
  int code = 0;
  try {
    platform.Start();
    TextScreen& s = platform.Screen();
    s.Color(7, 1);
    s.Clear();
    s.Color(14, 3);
    s.Locate(8, 20);
    s.Print("\xC9" + std::string(38, '\xCD') + "\xBB");
    for (int r = 9; r < 14; ++r) {
      s.Locate(r, 20);
      s.Print("\xBA" + std::string(38, ' ') + "\xBA");
    }
    s.Locate(14, 20);
    s.Print("\xC8" + std::string(38, '\xCD') + "\xBC");
    s.Locate(10, 24);
    s.Print("KEYLARK platform check");
    s.Locate(12, 24);
    s.Print("Any key: tone.  Esc: quit.");
    s.Locate(16, 20);
    s.Color(7, 1);
    s.Print(platform.StartupNotice());
    for (;;) {
      const std::string k = platform.WaitKey();
      if (k == "\x1b") break;
      platform.PlayTone(550, 6);
    }
  } catch (const EndProgram& e) {
    code = e.Code();
  } catch (const std::exception& e) {
    platform.Stop();
    std::fprintf(stderr, "keylark: %s\n", e.what());
    return 1;
  }
  platform.Stop();
  return code;
}
