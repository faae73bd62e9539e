#include "platform/terminal/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <vector>

#define NCURSES_WIDECHAR 1
#include <curses.h>
// The terminal description's capabilities are macros with plain names (lines,
// columns and the like): no local name here may be one of them.
#include <term.h>

#include "platform/terminal/cp437.h"
#include "platform/terminal/keys.h"
#include "platform/terminal/terminal_mouse.h"

namespace keylark {
namespace {

volatile std::sig_atomic_t gStopSignal = 0;
volatile std::sig_atomic_t gResized = 0;
// Written by the signal handlers so that a wait on the keyboard ends at once,
// whichever thread the signal was delivered to.
volatile std::sig_atomic_t gWakeWrite = -1;
int gWakeRead = -1;
struct termios gSavedTermios;
volatile std::sig_atomic_t gHaveSavedTermios = 0;

void Wake() {
  const int saved = errno;
  if (gWakeWrite >= 0) {
    const char byte = 1;
    ssize_t ignored = ::write(gWakeWrite, &byte, 1);
    (void)ignored;
  }
  errno = saved;
}

// The curses library reads the rest of an old-style mouse report with a read
// of its own that waits for all three bytes, and at end of input asks again
// for ever: a report cut short keeps the program there, where no flag reaches
// it. Each read of the keyboard is counted, so that a signal that finds the
// program inside one can tell a second later whether it is still the same.
volatile std::sig_atomic_t gInLibraryRead = 0;
volatile std::sig_atomic_t gReadCount = 0;
volatile std::sig_atomic_t gStuckReadCount = -1;

void RestoreFromHandler() {
  if (gHaveSavedTermios != 0) ::tcsetattr(STDOUT_FILENO, TCSANOW, &gSavedTermios);
  // The cursor keys and the keypad back in their normal modes too: a shell
  // left in application mode reads the arrows as ESC O A and the like.
  static const char kReset[] = "\033[?1000l\033[?1006l\033[0m\033[?25h\033[?1l\033>\033[?1049l\r\n";
  ssize_t ignored = ::write(STDOUT_FILENO, kReset, sizeof kReset - 1);
  (void)ignored;
}

void OnStopSignal(int sig) {
  if (gStopSignal == 0) {
    gStopSignal = sig;
    if (gInLibraryRead != 0) {
      gStuckReadCount = gReadCount;
      ::alarm(1);
    }
  } else if (sig == SIGALRM && gInLibraryRead != 0 && gReadCount == gStuckReadCount) {
    // Still inside the same read: end here, as the program would have.
    RestoreFromHandler();
    ::_exit(128 + gStopSignal);
  }
  Wake();
}

void OnResize(int /*sig*/) {
  gResized = 1;
  Wake();
}

// Async-signal-safe restore for crashes: the saved terminal modes, no mouse
// reports, the main screen, a visible cursor and plain colours, then the
// default action.
void OnCrashSignal(int sig) {
  RestoreFromHandler();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

// Every signal whose default action ends the process, apart from the crashes.
// SIGTSTP, SIGTTIN and SIGTTOU stop it, and ncurses puts the terminal back for
// those itself.
std::vector<int> EndingSignals() {
  std::vector<int> signals = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM,   SIGUSR1,
                              SIGUSR2, SIGALRM, SIGPIPE, SIGVTALRM, SIGPROF,
                              SIGXCPU, SIGXFSZ, SIGIO,   SIGPWR,    SIGSTKFLT};
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) signals.push_back(sig);
  return signals;
}

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP};

struct SavedAction {
  int sig;
  struct sigaction action;
};
std::vector<SavedAction> gSavedActions;

void Install(int sig, void (*handler)(int), int flags) {
  SavedAction saved{sig, {}};
  if (::sigaction(sig, nullptr, &saved.action) != 0) return;
  // A signal ignored by whoever started the program (nohup, say) stays so.
  if (saved.action.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  if (::sigaction(sig, &action, nullptr) == 0) gSavedActions.push_back(saved);
}

void InstallSignals() {
  for (int sig : EndingSignals()) Install(sig, OnStopSignal, SA_RESTART);
  // Resizes are ours rather than the library's so that they end a wait too.
  Install(SIGWINCH, OnResize, SA_RESTART);
  for (int sig : kCrashSignals) Install(sig, OnCrashSignal, SA_RESETHAND);
}

void RestoreSignals() {
  // A second look at a read (above) is not wanted once the handlers go.
  ::alarm(0);
  for (const SavedAction& saved : gSavedActions) ::sigaction(saved.sig, &saved.action, nullptr);
  gSavedActions.clear();
}

std::string Quoted(const char* text) {
  return std::string("\"") + text + "\"";
}

// Refuses, before anything is sent to it, a terminal that cannot carry the
// screen. The messages name the terminal type, the one thing the user can fix.
void CheckUsable() {
  if (::isatty(STDOUT_FILENO) == 0) {
    throw TerminalUnusable("the output is not a terminal: KEYLARK runs in a terminal window");
  }
  const char* type = std::getenv("TERM");
  if (type == nullptr || *type == '\0') {
    throw TerminalUnusable("the terminal type is not set: set TERM to this terminal's type");
  }
  int error = 0;
  if (::setupterm(type, STDOUT_FILENO, &error) != OK) {
    if (error == -1) {
      throw TerminalUnusable("no terminal descriptions are installed to look up terminal type " +
                             Quoted(type));
    }
    throw TerminalUnusable("unknown terminal type " + Quoted(type) +
                           ": set TERM to this terminal's type");
  }
  // "cup" is a string capability, so the answer is its text or null.
  const bool addressable = ::tigetstr(const_cast<char*>("cup")) != nullptr;
  ::del_curterm(cur_term);
  if (!addressable) {
    throw TerminalUnusable("terminal type " + Quoted(type) +
                           " cannot show a full screen: set TERM to this terminal's type");
  }
}

TerminalTraits TraitsOfLocale() {
  TerminalTraits traits;
  const char* codeset = nl_langinfo(CODESET);
  if (codeset != nullptr &&
      (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0)) {
    traits.localeShows.set();
    return traits;
  }
  for (int byte = 0; byte < 256; ++byte) {
    char buffer[MB_LEN_MAX];
    std::mbstate_t state{};
    const auto ch = static_cast<wchar_t>(Cp437ToUnicode(static_cast<uint8_t>(byte)));
    if (std::wcrtomb(buffer, ch, &state) != static_cast<size_t>(-1)) traits.localeShows.set(byte);
  }
  return traits;
}

ColourDepth StartColours() {
  if (!has_colors() || start_color() != OK) return ColourDepth::kNone;
  for (ColourDepth depth : {ColourDepth::kSixteen, ColourDepth::kEight}) {
    const int colours = depth == ColourDepth::kSixteen ? 16 : 8;
    if (COLORS >= colours && COLOR_PAIRS >= ColourPairsNeeded(depth)) {
      for (const ColourPair& p : ColourPairs(depth)) {
        init_pair(static_cast<short>(p.number), static_cast<short>(p.foreground),
                  static_cast<short>(p.background));
      }
      return depth;
    }
  }
  return ColourDepth::kNone;
}

}  // namespace

int Terminal::StopSignal() {
  return gStopSignal;
}

void Terminal::CatchStopSignals() {
  for (int sig : EndingSignals()) Install(sig, OnStopSignal, SA_RESTART);
}

void Terminal::ReleaseStopSignals() {
  RestoreSignals();
}

std::string Terminal::LibraryVersion() {
  return curses_version();
}

Terminal::~Terminal() {
  Stop();
}

void Terminal::Start() {
  if (started_) return;
  std::setlocale(LC_ALL, "");
  CheckUsable();
  traits_ = TraitsOfLocale();
  if (::tcgetattr(STDOUT_FILENO, &gSavedTermios) == 0) gHaveSavedTermios = 1;
  int wake[2];
  if (::pipe2(wake, O_NONBLOCK | O_CLOEXEC) == 0) {
    gWakeRead = wake[0];
    gWakeWrite = wake[1];
  }
  // Before the library starts, so that it leaves these signals to us.
  InstallSignals();
  set_escdelay(25);
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) {
    RestoreSignals();
    throw TerminalUnusable("the terminal " + Quoted(std::getenv("TERM")) + " cannot be started");
  }
  screen_ = screen;
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  curs_set(0);
  // Mouse reports are read as such from the start, so that one arriving while
  // the program has them off is dropped whole instead of read as keys; the
  // terminal sends them only when a screen asks (ReportMouse).
  mouseinterval(0);
  mousemask(TerminalMouseMask(), nullptr);
  mousemask(0, nullptr);
  traits_.colours = StartColours();
  started_ = true;
  forceFull_ = true;
  inputEnded_ = false;
  // Keys typed before the first picture would act on a screen not yet seen.
  tooSmall_ = Small();
}

void Terminal::Stop() {
  if (!started_) return;
  curs_set(1);
  endwin();
  delscreen(static_cast<SCREEN*>(screen_));
  screen_ = nullptr;
  RestoreSignals();
  if (gWakeRead >= 0) {
    const int write = gWakeWrite;
    gWakeWrite = -1;
    ::close(write);
    ::close(gWakeRead);
    gWakeRead = -1;
  }
  started_ = false;
}

bool Terminal::Small() const {
  return LINES < TextScreen::kRows || COLS < TextScreen::kColumns;
}

void Terminal::TakeResize() {
  if (gResized == 0) return;
  gResized = 0;
  struct winsize size {};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resize_term(size.ws_row, size.ws_col);
  }
  // The terminal has moved or dropped what it showed: paint it all afresh.
  clearok(curscr, TRUE);
  forceFull_ = true;
}

void Terminal::DrawCell(int y, int x, const TerminalCell& cell) {
  attr_t a = A_NORMAL;
  if (cell.look.bold) a |= A_BOLD;
  if (cell.look.reverse) a |= A_REVERSE;
  if (cell.look.blink) a |= A_BLINK;
  if (cell.look.underline) a |= A_UNDERLINE;
  const auto pair = static_cast<short>(cell.look.pair);
  cchar_t shown;
  if (cell.glyph.kind == CellGlyph::kLineDrawing) {
    wchar_t text[CCHARW_MAX + 1];
    attr_t glyphAttr = 0;
    short ignoredPair = 0;
    getcchar(NCURSES_WACS(cell.glyph.ch), text, &glyphAttr, &ignoredPair, nullptr);
    setcchar(&shown, text, a | (glyphAttr & A_ALTCHARSET), pair, nullptr);
  } else {
    const wchar_t text[2] = {static_cast<wchar_t>(cell.glyph.ch), 0};
    setcchar(&shown, text, a, pair, nullptr);
  }
  mvadd_wch(y, x, &shown);
}

void Terminal::ShowTooSmall(bool ctrlCEnds) {
  erase();
  attrset(A_NORMAL);
  const std::vector<std::string> notice = TooSmallNotice(COLS, LINES, ctrlCEnds);
  const int top = std::max((LINES - static_cast<int>(notice.size())) / 2, 0);
  for (size_t i = 0; i < notice.size(); ++i) {
    const int length = static_cast<int>(notice[i].size());
    mvaddnstr(top + static_cast<int>(i), std::max((COLS - length) / 2, 0), notice[i].c_str(), COLS);
  }
  curs_set(0);
  refresh();
  shownLines_ = LINES;
  shownColumns_ = COLS;
  shownCtrlCEnds_ = ctrlCEnds;
}

void Terminal::Draw(const TextScreen& screen, bool ctrlCEnds) {
  if (!started_) return;
  TakeResize();
  if (Small()) {
    if (!tooSmall_ || forceFull_ || shownLines_ != LINES || shownColumns_ != COLS ||
        shownCtrlCEnds_ != ctrlCEnds) {
      ShowTooSmall(ctrlCEnds);
    }
    tooSmall_ = true;
    forceFull_ = false;
    return;
  }
  if (tooSmall_) {
    tooSmall_ = false;
    forceFull_ = true;
  }
  const int width = screen.Width();
  if (width != drawnWidth_) forceFull_ = true;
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
      const uint16_t packed = static_cast<uint16_t>(ch | (attr << 8));
      uint16_t& last = drawn_[(r - 1) * TextScreen::kColumns + (c - 1)];
      if (last == packed) continue;
      last = packed;
      const TerminalCell cell = ShowCell(ch, attr, traits_);
      if (doubled) {
        DrawCell(r - 1, (c - 1) * 2, cell);
        DrawCell(r - 1, (c - 1) * 2 + 1, ShowSecondHalf(ch, cell));
      } else {
        DrawCell(r - 1, c - 1, cell);
      }
    }
  }
  if (screen.CursorVisible()) {
    const int col = screen.CursorColumn() - 1;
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

namespace {

int ReadCharacter(wint_t* ch) {
  gReadCount = (gReadCount + 1) & 0x3fffffff;
  gInLibraryRead = 1;
  const int status = get_wch(ch);
  gInLibraryRead = 0;
  return status;
}

}  // namespace

Input Terminal::ReadInput(bool keepCtrlC) {
  if (!started_) return {};
  TakeResize();
  for (;;) {
    wint_t ch = 0;
    const int status = ReadCharacter(&ch);
    if (status == ERR) return {};
    if (status == OK && ch == 27 && DroppedUnknownSequence(ReadCharacter)) continue;
    if (status == KEY_CODE_YES && ch == KEY_RESIZE) {
      forceFull_ = true;
      continue;
    }
    Input in;
    if (status == KEY_CODE_YES && ch == KEY_MOUSE) {
      in.mouse = ReadMouse();
    } else {
      in.key = DecodeTerminalKey(status == KEY_CODE_YES, static_cast<int>(ch));
    }
    if (in.Empty()) continue;
    if (tooSmall_ || Small()) {
      if (keepCtrlC && in.key == "\x03") return in;
      continue;
    }
    return in;
  }
}

std::optional<MouseEvent> Terminal::ReadMouse() const {
  MEVENT event{};
  if (getmouse(&event) != OK) return std::nullopt;
  return DecodeTerminalMouse(event.bstate, event.y, event.x, drawnWidth_);
}

void Terminal::ReportMouse(bool on) {
  if (started_) mousemask(on ? TerminalMouseMask() : 0, nullptr);
}

void Terminal::Beep() {
  if (started_) beep();
}

void Terminal::WaitForInput(int milliseconds) {
  if (!started_ || gStopSignal != 0 || gResized != 0) return;
  struct pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {gWakeRead, POLLIN, 0}};
  const int count = gWakeRead >= 0 ? 2 : 1;
  if (::poll(fds, count, milliseconds) <= 0) return;
  if (count == 2 && (fds[1].revents & POLLIN) != 0) {
    char buffer[64];
    while (::read(gWakeRead, buffer, sizeof buffer) > 0) {
    }
  }
  const short input = fds[0].revents;
  if ((input & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
    inputEnded_ = true;
  } else if ((input & POLLIN) != 0) {
    // Readable with nothing to read is the end of the input (the null device,
    // the end of a file): without this every wait would return at once.
    int waiting = 0;
    if (::ioctl(STDIN_FILENO, FIONREAD, &waiting) != 0 || waiting == 0) inputEnded_ = true;
  }
}

}  // namespace keylark
