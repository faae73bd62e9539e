/*
 * Runs the program under test as the child of a pseudo-terminal and feeds everything it prints to
 * a libvterm emulator, so tests can read the screen, the colours and the terminal modes. The
 * constructor makes a temporary folder, sets up the emulator with callbacks into this object,
 * builds the environment and argv before forkpty, and then the child execs the program inside that
 * folder. Pump is the one reader: it moves bytes from the master side into both the emulator and
 * FollowModes. WaitUntil, Settle and WaitForExit drive Pump, and so does Type whenever a write
 * does not go through. The emulator's answers go back to the program through OnOutput unless
 * KeySends has set capture_.
 */
#include "scenarios/terminal_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace keylark::testing {
namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// Converts fractional seconds to the steady clock's own tick, so 2.0 gives now plus two seconds.
Clock::time_point Deadline(double seconds) {
  return Clock::now() +
         std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

int MillisecondsUntil(Clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  // Clamped at zero because poll treats a negative timeout as waiting forever.
  return left < 0 ? 0 : static_cast<int>(left);
}

// Encodes one code point in one to four bytes. For example, the frame corner 0x250C is below
// 0x10000 and gives E2 94 8C.
std::string Utf8(uint32_t ch) {
  std::string out;
  if (ch < 0x80) {
    out.push_back(static_cast<char>(ch));
  } else if (ch < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (ch >> 6)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  } else if (ch < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (ch >> 12)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (ch >> 18)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  }
  return out;
}

// The environment of the program: this one's, less what decides the terminal
// and the locale, plus the session's settings.
std::vector<std::string> ChildEnvironment(const std::map<std::string, std::string>& settings) {
  // These defaults are overridden by the session's settings just below.
  std::map<std::string, std::string> values = {
      {"TERM", "xterm-256color"}, {"LANG", "C.UTF-8"}, {"KEYLARK_AUDIO_DEVICE", "none"}};
  // The exit status is what these sessions check: a leak report at the end
  // (the sound libraries' plug-ins leave some) would replace it.
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  // Appends to any existing options with a colon, so the options already set still apply.
  values["ASAN_OPTIONS"] = std::string(sanitizer != nullptr ? sanitizer : "") +
                           (sanitizer != nullptr ? ":" : "") + "detect_leaks=0";
  for (const auto& [name, value] : settings) values[name] = value;
  std::vector<std::string> out;
  // Inherited entries that the session sets, along with LC_*, COLUMNS and LINES, are dropped, so
  // the locale and the screen size come only from the session.
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    // An entry without '=' makes find return npos, so the whole entry is taken as the name.
    const std::string name = entry.substr(0, entry.find('='));
    if (values.count(name) != 0 || name.rfind("LC_", 0) == 0 || name == "COLUMNS" ||
        name == "LINES") {
      continue;
    }
    out.push_back(entry);
  }
  // TERM is written even when its value is empty, giving a bare "TERM=" rather than no TERM at
  // all.
  for (const auto& [name, value] : values) {
    // An empty value in the settings takes the variable away.
    if (!value.empty() || name == "TERM")
      out.push_back(std::string(name).append("=").append(value));
  }
  return out;
}

}  // namespace

TerminalSession::TerminalSession(const Options& options,
                                 const std::function<void(const fs::path&)>& prepare)
    : rows_(options.rows), columns_(options.columns) {
  // mkdtemp rewrites the XXXXXX in place, which is why the string's own buffer is passed to it.
  std::string pattern = (fs::temp_directory_path() / "keylark-pty-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
  folder_ = pattern;
  // Runs before the fork, so the files are in place when the program starts.
  if (prepare) prepare(folder_);

  vt_ = vterm_new(rows_, columns_);
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, &TerminalSession::OnOutput, this);
  screen_ = vterm_obtain_screen(vt_);
  // OnTermProp is the only screen callback set; it follows the alternate screen and the cursor's
  // visibility.
  static const VTermScreenCallbacks kCallbacks = {
      nullptr, nullptr, nullptr, &TerminalSession::OnTermProp, nullptr, nullptr, nullptr, nullptr};
  vterm_screen_set_callbacks(screen_, &kCallbacks, this);
  // Gives the emulator a separate alternate screen, so leaving it brings back the normal one, as a
  // real terminal does.
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);

  // Everything the child needs is made before the fork.
  const std::vector<std::string> environment = ChildEnvironment(options.environment);
  // envp and argv point into the strings of environment and words, which must stay alive until
  // execve.
  std::vector<char*> envp;
  envp.reserve(environment.size() + 1);
  for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  const std::string program = KEYLARK_PROGRAM;
  std::vector<std::string> words{program};
  words.insert(words.end(), options.arguments.begin(), options.arguments.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const std::string folder = folder_.string();

  struct winsize size {};
  size.ws_row = static_cast<unsigned short>(rows_);
  size.ws_col = static_cast<unsigned short>(columns_);
  // forkpty opens the master side at this size and makes the child's end of the terminal its
  // controlling terminal.
  pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ < 0) throw std::runtime_error("forkpty failed");
  if (pid_ == 0) {
    // The child exits with 126 when it cannot enter the folder or redirect its input, and with 127
    // when execve returns.
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    if (options.inputFromNull) {
      const int null = ::open("/dev/null", O_RDONLY);
      if (null < 0 || ::dup2(null, STDIN_FILENO) < 0) ::_exit(126);
    }
    if (options.ignoreHangUp) std::signal(SIGHUP, SIG_IGN);
    ::execve(program.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  // O_NOCTTY keeps this test process from taking the terminal as its own controlling terminal.
  slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
}

TerminalSession::~TerminalSession() {
  // Only a child that has not been reaped yet is killed and waited for.
  if (pid_ > 0 && !status_) {
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  if (master_ >= 0) ::close(master_);
  if (slave_ >= 0) ::close(slave_);
  if (vt_ != nullptr) vterm_free(vt_);
  std::error_code ec;
  fs::remove_all(folder_, ec);
}

int TerminalSession::OnTermProp(VTermProp prop, VTermValue* value, void* user) {
  auto* self = static_cast<TerminalSession*>(user);
  if (prop == VTERM_PROP_ALTSCREEN) {
    self->alternateScreen_ = value->boolean != 0;
    if (self->alternateScreen_) self->alternateScreenUsed_ = true;
  } else if (prop == VTERM_PROP_CURSORVISIBLE) {
    self->cursorVisible_ = value->boolean != 0;
  }
  // Returning 1 tells libvterm the property was handled.
  return 1;
}

// The emulator's answers to the program's queries go back as typed input.
void TerminalSession::OnOutput(const char* bytes, size_t length, void* user) {
  auto* self = static_cast<TerminalSession*>(user);
  // While KeySends runs, the emulator's bytes are collected here and the program never sees them.
  if (self->capture_ != nullptr) {
    self->capture_->append(bytes, length);
    return;
  }
  if (self->master_ < 0) return;
  // A failed write is ignored; the answer is simply lost.
  ssize_t ignored = ::write(self->master_, bytes, length);
  (void)ignored;
}

void TerminalSession::Pump(int milliseconds) {
  // Once the terminal is closed, Pump only sleeps, so the waiting loops still keep time.
  if (master_ < 0) {
    if (milliseconds > 0) ::poll(nullptr, 0, milliseconds);
    return;
  }
  struct pollfd fd {
    master_, POLLIN, 0
  };
  if (::poll(&fd, 1, milliseconds) <= 0) return;
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    // Stops at EAGAIN when the buffer is drained, and at an error or zero once the child's end has
    // closed.
    if (n <= 0) break;
    vterm_input_write(vt_, buffer, static_cast<size_t>(n));
    FollowModes(std::string_view(buffer, static_cast<size_t>(n)));
  }
}

void TerminalSession::Type(std::string_view bytes) {
  size_t done = 0;
  const auto deadline = Deadline(2.0);
  // Resumes partial writes from done. When a write does not go through, Pump drains the program's
  // output so the program can read more. Everything is given up after two seconds.
  while (done < bytes.size() && Clock::now() < deadline) {
    const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else {
      Pump(10);
    }
  }
}

std::string TerminalSession::KeySends(VTermKey key) {
  std::string sent;
  capture_ = &sent;
  // Uses no modifiers, so the result shows only the cursor-key and keypad modes.
  vterm_keyboard_key(vt_, key, VTERM_MOD_NONE);
  capture_ = nullptr;
  return sent;
}

bool TerminalSession::MouseReported() const {
  // These are the three mouse tracking modes; any one of them still set counts as reporting.
  for (const int mode : {1000, 1002, 1003}) {
    const auto it = modes_.find(mode);
    if (it != modes_.end() && it->second) return true;
  }
  return false;
}

std::string TerminalSession::Click(int row, int column) {
  if (!MouseReported()) return {};
  std::string bytes;
  const auto sgr = modes_.find(1006);
  if (sgr != modes_.end() && sgr->second) {
    // The SGR form is column;row, ended by M for the press and m for the release. For example,
    // Click(2, 50) gives ESC[<0;50;2M ESC[<0;50;2m.
    const std::string cell = std::to_string(column) + ";" + std::to_string(row);
    bytes = "\x1b[<0;" + cell + "M\x1b[<0;" + cell + "m";
  } else {
    // The older form sends each coordinate plus 32 as one byte, so column 10 becomes '*'. Here ' '
    // is the press and '#' the release.
    const char x = static_cast<char>(32 + column);
    const char y = static_cast<char>(32 + row);
    bytes = std::string("\x1b[M ") + x + y + "\x1b[M#" + x + y;
  }
  Type(bytes);
  return bytes;
}

void TerminalSession::FollowModes(std::string_view bytes) {
  // A piece held back from the previous read is put back in front of this one.
  std::string text = unfinishedMode_ + std::string(bytes);
  unfinishedMode_.clear();
  static constexpr std::string_view kIntro = "\x1b[?";
  for (size_t at = text.find('\x1b'); at != std::string::npos; at = text.find('\x1b', at + 1)) {
    const std::string_view rest = std::string_view(text).substr(at);
    const size_t end = text.find_first_not_of("0123456789;", at + kIntro.size());
    // A sequence cut off at the end of a read is finished by the next one.
    if ((rest.size() < kIntro.size() && kIntro.substr(0, rest.size()) == rest) ||
        (rest.substr(0, kIntro.size()) == kIntro && end == std::string::npos)) {
      unfinishedMode_ = std::string(rest);
      return;
    }
    // Skips escapes that are not DEC private mode sequences, and any ending in a letter other than
    // h (set) or l (reset).
    if (rest.substr(0, kIntro.size()) != kIntro || (text[end] != 'h' && text[end] != 'l')) continue;
    const std::string list = text.substr(at + kIntro.size(), end - at - kIntro.size());
    // Splits the list at semicolons and skips empty fields. For example, "1000;1006h" sets both
    // 1000 and 1006 to true.
    for (size_t from = 0; from <= list.size();) {
      const size_t semicolon = std::min(list.find(';', from), list.size());
      if (semicolon > from)
        modes_[std::stoi(list.substr(from, semicolon - from))] = text[end] == 'h';
      from = semicolon + 1;
    }
  }
}

void TerminalSession::Resize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  vterm_set_size(vt_, rows, columns);
  struct winsize size {};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  // The kernel tells the program with SIGWINCH.
  ::ioctl(master_, TIOCSWINSZ, &size);
}

void TerminalSession::Signal(int sig) {
  ::kill(pid_, sig);
}

void TerminalSession::CloseTerminal() {
  ::close(master_);
  // With master_ at -1, Pump only sleeps and OnOutput drops the emulator's answers.
  master_ = -1;
}

bool TerminalSession::WaitUntil(const std::function<bool()>& done, double seconds) {
  const auto deadline = Deadline(seconds);
  for (;;) {
    // The condition is checked before the deadline, so a condition that already holds succeeds
    // even with zero seconds. Each Pump waits at most 50 ms before the condition is checked again.
    if (done()) return true;
    if (Clock::now() >= deadline) return false;
    Pump(std::min(MillisecondsUntil(deadline), 50));
  }
}

bool TerminalSession::WaitForText(std::string_view text, double seconds) {
  return WaitUntil([&] { return Text().find(text) != std::string::npos; }, seconds);
}

void TerminalSession::Settle(double seconds) {
  const auto deadline = Deadline(seconds);
  while (Clock::now() < deadline) Pump(std::min(MillisecondsUntil(deadline), 50));
}

bool TerminalSession::Running() {
  if (status_) return false;
  int status = 0;
  // Once the child is reaped, status_ keeps its wait status and waitpid is not called on it again.
  if (::waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
  return !status_;
}

std::optional<int> TerminalSession::WaitForExit(double seconds) {
  WaitUntil([&] { return !Running(); }, seconds);
  if (status_) {
    // What the program sent last, the terminal put back, is still to be read.
    Pump(0);
    Pump(0);
  }
  return status_;
}

std::string TerminalSession::Row(int row) const {
  std::string out;
  for (int column = 1; column <= columns_; ++column) {
    const VTermScreenCell cell = Cell(row, column);
    // A cell of width zero is the second half of a wide character and is skipped. An empty cell
    // reads as a blank.
    if (cell.width == 0) continue;
    out += cell.chars[0] == 0 ? std::string(" ") : Utf8(cell.chars[0]);
  }
  return out;
}

std::string TerminalSession::Text() const {
  std::string out;
  for (int row = 1; row <= rows_; ++row) out += Row(row) + "\n";
  return out;
}

VTermScreenCell TerminalSession::Cell(int row, int column) const {
  VTermScreenCell cell{};
  // Converts the 1-based row and column to libvterm's 0-based position.
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  return cell;
}

struct termios TerminalSession::Modes() const {
  struct termios modes {};
  ::tcgetattr(slave_, &modes);
  return modes;
}

int ForegroundIndex(const VTermScreenCell& cell) {
  // Returns -1 for the default colour and also for any colour that is not a palette index.
  if (VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) || !VTERM_COLOR_IS_INDEXED(&cell.fg)) return -1;
  return cell.fg.indexed.idx;
}

int BackgroundIndex(const VTermScreenCell& cell) {
  if (VTERM_COLOR_IS_DEFAULT_BG(&cell.bg) || !VTERM_COLOR_IS_INDEXED(&cell.bg)) return -1;
  return cell.bg.indexed.idx;
}

}  // namespace keylark::testing
