// The terminal key decoder: bytes as a terminal sends them, read by the curses
// library the way the trainer reads its terminal (raw, keypad, no delay,
// UTF-8, the mouse reported), and turned into the PC's keys and mouse events.
// Every key is one non-zero byte or a zero byte and a scan code the program
// knows, a typed character comes out as its own code-page-437 byte, and a
// mouse event lies on the screen.
//   input: a byte choosing the terminal type, then the bytes it sends.
#include <curses.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <iterator>
#include <optional>

#include "fuzz/fuzz_support.h"
#include "platform/platform.h"
#include "platform/terminal/cp437.h"
#include "platform/terminal/keys.h"
#include "platform/terminal/terminal_mouse.h"

using namespace keylark;

namespace {

constexpr const char* kTerminalTypes[] = {"xterm-256color", "linux", "vt220", "screen",
                                          "rxvt-unicode"};
constexpr size_t kTypes = std::size(kTerminalTypes);
// A pipe holds this much without a reader.
constexpr size_t kMostBytes = 60000;

// One curses screen per terminal type, made once; all read the same file
// descriptor, onto which each input's pipe is put.
struct Terminals {
  int inputFd = -1;
  SCREEN* screens[kTypes] = {};

  Terminals() {
    std::setlocale(LC_ALL, "C.UTF-8");
    int fds[2];
    fuzz::Check(::pipe(fds) == 0, "a pipe for the terminal input");
    ::close(fds[1]);
    inputFd = fds[0];
    FILE* in = ::fdopen(inputFd, "r");
    FILE* out = std::fopen("/dev/null", "w");
    fuzz::Check(in != nullptr && out != nullptr, "terminal input and output");
    set_escdelay(25);
    for (size_t i = 0; i < kTypes; ++i) {
      screens[i] = newterm(kTerminalTypes[i], out, in);
      fuzz::Check(screens[i] != nullptr, "the terminal type is known to curses");
      raw();
      noecho();
      keypad(stdscr, TRUE);
      nodelay(stdscr, TRUE);
      mouseinterval(0);
      mousemask(TerminalMouseMask(), nullptr);
    }
  }
};

bool KnownScanCode(unsigned char scan) {
  static constexpr unsigned char kScans[] = {key::kHome,  key::kUp,  key::kPgUp, key::kLeft,
                                             key::kRight, key::kEnd, key::kDown, key::kPgDn,
                                             key::kIns,   key::kDel};
  return std::find(std::begin(kScans), std::end(kScans), scan) != std::end(kScans) ||
         (scan >= key::kF1 && scan <= key::kF10);
}

void CheckKey(bool isFunctionKey, wint_t ch, const std::string& k) {
  if (std::getenv("KEYLARK_FUZZ_SHOW") != nullptr) {
    std::fprintf(stderr, "%s %#x ->", isFunctionKey ? "key" : "char", static_cast<unsigned>(ch));
    for (const char c : k) std::fprintf(stderr, " %02x", static_cast<unsigned char>(c));
    std::fprintf(stderr, "\n");
  }
  if (k.empty()) return;
  if (key::IsExtended(k)) {
    fuzz::Check(KnownScanCode(static_cast<unsigned char>(k[1])), "an extended key the PC had");
    return;
  }
  fuzz::Check(k.size() == 1 && k[0] != '\0', "a typed key is one byte, never zero");
  if (isFunctionKey) return;
  const auto byte = static_cast<unsigned char>(k[0]);
  if (ch == '\n' || ch == '\r' || ch == 8 || ch == 127) return;  // Enter and Backspace
  fuzz::Check(ch < 128 ? byte == ch : Cp437ToUnicode(byte) == ch,
              "a typed character comes out as its own byte");
}

void CheckMouse(int width) {
  MEVENT event{};
  if (getmouse(&event) != OK) return;
  const std::optional<MouseEvent> mouse =
      DecodeTerminalMouse(event.bstate, event.y, event.x, width);
  if (!mouse) return;
  fuzz::Check(mouse->row >= 1 && mouse->row <= TextScreen::kRows && mouse->column >= 1 &&
                  mouse->column <= width,
              "a mouse event lies on the screen");
}

// The trainer's reading of what waits after an Esc, counting what it takes.
bool DroppedSequence() {
  int taken = 0;
  return DroppedUnknownSequence([&taken](wint_t* ch) {
    fuzz::Check(++taken <= 65, "a control sequence ends within 64 characters");
    return get_wch(ch);
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Terminals terminals;
  if (size == 0) return 0;
  const size_t type = data[0] % kTypes;
  const size_t length = std::min(size - 1, kMostBytes);

  set_term(terminals.screens[type]);
  flushinp();
  int fds[2];
  fuzz::Check(::pipe(fds) == 0, "a pipe for the input");
  for (size_t done = 0; done < length;) {
    const ssize_t n = ::write(fds[1], data + 1 + done, length - done);
    fuzz::Check(n > 0, "the input fits the pipe");
    done += static_cast<size_t>(n);
  }
  // The curses library reads the rest of a mouse report in a loop of its own
  // that never ends at end of input; the trainer gets out of a report cut
  // short through its signal handlers (a real terminal test shows it). Three
  // blanks and an M complete any report the input cut, old-style or SGR.
  fuzz::Check(::write(fds[1], "   M", 4) == 4, "the end fits the pipe");
  ::close(fds[1]);
  ::dup2(fds[0], terminals.inputFd);
  ::close(fds[0]);

  // At the end of the bytes curses reports no key; a few in a row end the run.
  int nothing = 0;
  bool afterEscKey = false;
  for (size_t reads = 0; reads <= length + 8 && nothing < 3; ++reads) {
    wint_t ch = 0;
    const int status = get_wch(&ch);
    if (status == ERR) {
      ++nothing;
      continue;
    }
    nothing = 0;
    const bool isFunctionKey = status == KEY_CODE_YES;
    // As the trainer reads them: what follows an Esc curses could not match
    // is read whole when it is a control sequence, and none of it is a key.
    if (!isFunctionKey && ch == 27 && DroppedSequence()) continue;
    if (afterEscKey && !isFunctionKey) {
      fuzz::Check(ch != '[' && ch != 'O', "no control sequence is read as typed keys");
    }
    afterEscKey = !isFunctionKey && ch == 27;
    if (isFunctionKey && ch == KEY_RESIZE) continue;
    if (isFunctionKey && ch == KEY_MOUSE) {
      // The screen 80 columns wide, or 40 drawn two cells a column.
      CheckMouse(data[0] % 2 == 0 ? 80 : 40);
      continue;
    }
    CheckKey(isFunctionKey, ch, DecodeTerminalKey(isFunctionKey, static_cast<int>(ch)));
  }
  return 0;
}
