/*
 * Uses a curses terminal as the display and keyboard for the text screen. Start saves the terminal
 * modes, installs signal handlers, and sets up raw input that does not wait plus colour pairs;
 * Stop, also called by the destructor, ends curses. Draw copies the cell store to the terminal,
 * repainting only cells whose character or attribute changed since the last draw, and doubling the
 * width in 40-column mode. ReadKey returns a decoded key, or an empty string when none is waiting.
 * Stop signals only set a flag that the program must poll through StopRequested.
 */
#include "screen/terminal.h"

#include <langinfo.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstring>
#include <cwchar>

// Defined before curses.h so that the wide-character calls and cchar_t used below are declared.
#define NCURSES_WIDECHAR 1
#include <curses.h>

#include "screen/cp437.h"
#include "screen/keys.h"

namespace keylark {
namespace {

// Written only by the signal handler; sig_atomic_t keeps that write well defined.
volatile std::sig_atomic_t gStopSignal = 0;
struct termios gSavedTermios;
// Set only once tcgetattr has succeeded, so the crash handler never restores modes it does not
// hold.
volatile std::sig_atomic_t gHaveSavedTermios = 0;

void OnStopSignal(int sig) {
  gStopSignal = sig;
}

// Async-signal-safe restore for crashes: the saved terminal modes, the main
// screen, a visible cursor and plain colours, then the default action.
void OnCrashSignal(int sig) {
  if (gHaveSavedTermios != 0) ::tcsetattr(STDIN_FILENO, TCSANOW, &gSavedTermios);
  static const char kReset[] = "\033[0m\033[?25h\033[?1049l\r\n";
  ssize_t ignored = ::write(STDOUT_FILENO, kReset, sizeof kReset - 1);
  (void)ignored;
  // Restores the default action and raises the signal again, so the process ends by the same
  // signal.
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void InstallSignals() {
  struct sigaction stop {};
  stop.sa_handler = OnStopSignal;
  sigemptyset(&stop.sa_mask);
  // These signals only record their number; nothing stops until the program checks StopRequested.
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) sigaction(sig, &stop, nullptr);
  struct sigaction crash {};
  crash.sa_handler = OnCrashSignal;
  sigemptyset(&crash.sa_mask);
  // SA_RESETHAND lets the crash handler run only once.
  crash.sa_flags = SA_RESETHAND;
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(sig, &crash, nullptr);
}

// PC colour numbers to curses colour numbers (the PC orders blue before red).
constexpr int kPcToCurses[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// Line-drawing characters a non-UTF-8 terminal can still show.
const cchar_t* AcsFor(uint8_t ch) {
  // Codes not listed give nullptr, and DrawCell then shows Cp437ToAscii's character instead.
  switch (ch) {
    case 179:
    case 186:
      return WACS_VLINE;
    case 196:
    case 205:
      return WACS_HLINE;
    case 218:
    case 201:
    case 214:
    case 213:
      return WACS_ULCORNER;
    case 191:
    case 187:
    case 183:
    case 184:
      return WACS_URCORNER;
    case 192:
    case 200:
    case 211:
    case 212:
      return WACS_LLCORNER;
    case 217:
    case 188:
    case 189:
    case 190:
      return WACS_LRCORNER;
    case 195:
    case 204:
    case 199:
    case 198:
      return WACS_LTEE;
    case 180:
    case 185:
    case 182:
    case 181:
      return WACS_RTEE;
    case 194:
    case 203:
    case 210:
    case 209:
      return WACS_TTEE;
    case 193:
    case 202:
    case 208:
    case 207:
      return WACS_BTEE;
    case 197:
    case 206:
    case 215:
    case 216:
      return WACS_PLUS;
    case 219:
      return WACS_BLOCK;
    case 176:
    case 177:
    case 178:
      return WACS_CKBOARD;
    default:
      return nullptr;
  }
}

bool IsHorizontalLine(uint8_t ch) {
  // These characters continue across the second half of a doubled cell.
  return ch == 196 || ch == 205 || ch == 219 || ch == 220 || ch == 223 || (ch >= 176 && ch <= 178);
}

}  // namespace

bool Terminal::StopRequested() {
  return gStopSignal != 0;
}

Terminal::~Terminal() {
  Stop();
}

void Terminal::Start() {
  if (started_) return;
  // Takes the locale from the environment, which nl_langinfo and curses wide output need.
  std::setlocale(LC_ALL, "");
  const char* codeset = nl_langinfo(CODESET);
  utf8_ = codeset != nullptr &&
          (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
  // Saved before initscr changes anything, so a crash restores the modes the terminal had at the
  // start.
  if (::tcgetattr(STDIN_FILENO, &gSavedTermios) == 0) gHaveSavedTermios = 1;
  InstallSignals();
  // A short escape delay (25 ms) keeps a lone Esc from waiting long for the rest of a sequence.
  set_escdelay(25);
  initscr();
  // raw delivers Ctrl-C as a key instead of a signal, nonl keeps Enter as a carriage return, and
  // nodelay makes get_wch return ERR when no key waits.
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  curs_set(0);
  InitColours();
  started_ = true;
  // Makes the first Draw repaint every cell.
  forceFull_ = true;
}

void Terminal::InitColours() {
  colourMode_ = 0;
  if (!has_colors()) return;
  start_color();
  // Pair = 1 + fg × 8 + bg needs 16 × 8 pairs plus pair 0, hence 129; for example fg 14 on bg 3
  // uses pair 116.
  const bool sixteen = COLORS >= 16 && COLOR_PAIRS >= 129;
  colourMode_ = sixteen ? 16 : 8;
  const int foregrounds = sixteen ? 16 : 8;
  for (int fg = 0; fg < foregrounds; ++fg) {
    for (int bg = 0; bg < 8; ++bg) {
      const int pair = 1 + fg * 8 + bg;
      if (pair >= COLOR_PAIRS) continue;
      // Bright PC foregrounds use the curses colour 8 above the base one.
      const int cfg = kPcToCurses[fg & 7] + (fg >= 8 ? 8 : 0);
      init_pair(static_cast<short>(pair), static_cast<short>(cfg),
                static_cast<short>(kPcToCurses[bg]));
    }
  }
}

void Terminal::Stop() {
  if (!started_) return;
  curs_set(1);
  endwin();
  started_ = false;
}

void Terminal::DrawCell(int y, int x, uint8_t ch, uint8_t attr, bool doubled) {
  // The attribute byte holds the foreground in bits 0 to 3, the background in bits 4 to 6 and
  // blink in bit 7.
  const int fg = attr & 15;
  const int bg = (attr >> 4) & 7;
  attr_t a = A_NORMAL;
  short pair = 0;
  if (colourMode_ == 16) {
    pair = static_cast<short>(1 + fg * 8 + bg);
  } else if (colourMode_ == 8) {
    // With eight colours a bright foreground is shown in its base colour and bold.
    pair = static_cast<short>(1 + (fg & 7) * 8 + bg);
    if (pair >= COLOR_PAIRS) pair = 0;
    if (fg >= 8) a |= A_BOLD;
  } else {
    // Without colour, backgrounds 4 and above are shown reversed for a dim foreground, and bright
    // foregrounds bold.
    if (bg >= 4 && fg < 8) a |= A_REVERSE;
    if (fg >= 8) a |= A_BOLD;
  }
  if ((attr & 0x80) != 0) a |= A_BLINK;
  cchar_t cell;
  const cchar_t* glyph = nullptr;
  if (utf8_) {
    wchar_t text[2] = {static_cast<wchar_t>(Cp437ToUnicode(ch)), 0};
    setcchar(&cell, text, a, pair, nullptr);
  } else if ((glyph = AcsFor(ch)) != nullptr) {
    wchar_t text[CCHARW_MAX + 1];
    attr_t ignoredAttr;
    short ignoredPair;
    getcchar(glyph, text, &ignoredAttr, &ignoredPair, nullptr);
    // Keeps the glyph's alternate-character-set bit so the line character is drawn from that set.
    setcchar(&cell, text, a | (ignoredAttr & A_ALTCHARSET), pair, nullptr);
  } else {
    wchar_t text[2] = {static_cast<wchar_t>(Cp437ToAscii(ch)), 0};
    setcchar(&cell, text, a, pair, nullptr);
  }
  mvadd_wch(y, x, &cell);
  if (doubled) {
    // The 40-column mode shows every character twice as wide: lines and blocks
    // continue across the second half, other characters are followed by a blank.
    if (!IsHorizontalLine(ch)) {
      wchar_t blank[2] = {L' ', 0};
      setcchar(&cell, blank, a, pair, nullptr);
    }
    mvadd_wch(y, x + 1, &cell);
  }
}

void Terminal::ShowTooSmall() {
  erase();
  attrset(A_NORMAL);
  const char* lines[] = {"KEYLARK needs a terminal of at least 80 x 25.",
                         "Please enlarge this window."};
  for (int i = 0; i < 2; ++i) {
    const int x = COLS > static_cast<int>(std::strlen(lines[i]))
                      ? (COLS - static_cast<int>(std::strlen(lines[i]))) / 2
                      : 0;
    mvaddnstr(LINES / 2 - 1 + i, x, lines[i], COLS);
  }
  curs_set(0);
  refresh();
}

void Terminal::Draw(const TextScreen& screen) {
  if (!started_) return;
  // The notice is drawn once until the terminal is large enough again, and the next draw after
  // that repaints everything.
  const bool small = LINES < TextScreen::kRows || COLS < TextScreen::kColumns;
  if (small) {
    if (!tooSmall_) {
      tooSmall_ = true;
      ShowTooSmall();
    }
    return;
  }
  if (tooSmall_) {
    tooSmall_ = false;
    forceFull_ = true;
  }
  const int width = screen.Width();
  // Switching between 80 and 40 columns repaints everything.
  if (width != drawnWidth_) forceFull_ = true;
  // An unchanged screen version means nothing needs drawing.
  if (!forceFull_ && screen.Version() == drawnVersion_) return;
  if (forceFull_) {
    erase();
    drawn_.assign(static_cast<size_t>(TextScreen::kRows) * TextScreen::kColumns, 0xFFFF);
  }
  const bool doubled = width == 40;
  for (int r = 1; r <= TextScreen::kRows; ++r) {
    for (int c = 1; c <= width; ++c) {
      const uint8_t ch = screen.CharAt(r, c);
      const uint8_t attr = screen.AttrAt(r, c);
      // drawn_ keeps one packed value per cell, character low and attribute high, laid out 80
      // columns wide even in 40-column mode.
      const uint16_t packed = static_cast<uint16_t>(ch | (attr << 8));
      uint16_t& last = drawn_[(r - 1) * TextScreen::kColumns + (c - 1)];
      if (last == packed) continue;
      last = packed;
      // In 40-column mode column c starts at terminal column 2(c − 1): c = 3 is drawn at 4 and 5.
      DrawCell(r - 1, doubled ? (c - 1) * 2 : c - 1, ch, attr, doubled);
    }
  }
  if (screen.CursorVisible()) {
    const int col = screen.CursorColumn() - 1;
    // The cursor column is doubled the same way as the cells.
    move(screen.CursorRow() - 1, doubled ? col * 2 : col);
    curs_set(1);
  } else {
    curs_set(0);
  }
  refresh();
  drawnVersion_ = screen.Version();
  drawnWidth_ = width;
  forceFull_ = false;
}

std::string Terminal::ReadKey() {
  if (!started_) return {};
  for (;;) {
    wint_t ch = 0;
    const int status = get_wch(&ch);
    if (status == ERR) return {};
    // A resize forces a full repaint and a new size check on the next Draw, and reading goes on.
    if (status == KEY_CODE_YES && ch == KEY_RESIZE) {
      forceFull_ = true;
      tooSmall_ = false;
      continue;
    }
    std::string k = DecodeTerminalKey(status == KEY_CODE_YES, static_cast<int>(ch));
    // Input that DecodeTerminalKey turns into an empty string is skipped.
    if (!k.empty()) return k;
  }
}

void Terminal::Beep() {
  if (started_) beep();
}

void Terminal::WaitForInput(int milliseconds) {
  // Waits until a key is waiting or the time runs out, without reading it.
  struct pollfd fd {
    STDIN_FILENO, POLLIN, 0
  };
  ::poll(&fd, 1, milliseconds);
}

}  // namespace keylark
