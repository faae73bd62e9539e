// The real program in a pseudo-terminal: keys go in through the master side,
// and what the program sends is read by a terminal emulator (libvterm), so a
// test sees the screen, the colours and the terminal modes a user would have.
// Every wait is bounded, and the program is killed when the session ends.
#pragma once

#include <sys/types.h>
#include <termios.h>
#include <vterm.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace keylark::testing {

class TerminalSession {
 public:
  struct Options {
    int rows = 25;
    int columns = 80;
    // Added to (or, when empty, removed from) the environment; TERM is
    // xterm-256color, the locale C.UTF-8 and sound off unless set here.
    std::map<std::string, std::string> environment;
    bool inputFromNull = false;          // the keyboard is /dev/null, the screen the terminal
    bool ignoreHangUp = false;           // started with SIGHUP ignored, as under nohup
    std::vector<std::string> arguments;  // the command line after the program's name
  };

  // Starts the program in a new temporary folder; `prepare` may put files in
  // it first.
  explicit TerminalSession(const Options& options,
                           const std::function<void(const std::filesystem::path&)>& prepare = {});
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  void Type(std::string_view bytes);
  // The first button pressed and released at a cell, as the terminal reports
  // it: only when the program has asked for mouse reports, in the form it
  // asked for (SGR or the older one). Returns what went to the program.
  std::string Click(int row, int column);
  void Resize(int rows, int columns);
  void Signal(int sig);
  void CloseTerminal();  // closes the master side: the terminal window is gone

  // Reads the program's output until `done` holds or `seconds` have passed.
  bool WaitUntil(const std::function<bool()>& done, double seconds = 5.0);
  bool WaitForText(std::string_view text, double seconds = 5.0);
  // Reads output for `seconds` regardless, for showing that nothing happens.
  void Settle(double seconds);
  // The program's wait status once it has ended within `seconds`.
  std::optional<int> WaitForExit(double seconds = 5.0);
  bool Running();

  // The screen, rows and columns counted from 1.
  std::string Row(int row) const;
  std::string Text() const;  // every row, each ended by a newline
  VTermScreenCell Cell(int row, int column) const;
  int Rows() const { return rows_; }
  int Columns() const { return columns_; }

  bool AlternateScreen() const { return alternateScreen_; }
  bool AlternateScreenWasUsed() const { return alternateScreenUsed_; }
  bool CursorVisible() const { return cursorVisible_; }
  // What the terminal sends for a key in the modes the program left it in
  // (ESC [ A for the Up arrow normally, ESC O A in cursor-key mode).
  std::string KeySends(VTermKey key);
  // Whether the program has the terminal report the mouse.
  bool MouseReported() const;
  struct termios Modes() const;

  const std::filesystem::path& Folder() const { return folder_; }

 private:
  static int OnTermProp(VTermProp prop, VTermValue* value, void* user);
  static void OnOutput(const char* bytes, size_t length, void* user);
  void Pump(int milliseconds);

  std::filesystem::path folder_;
  pid_t pid_ = -1;
  int master_ = -1;
  int slave_ = -1;  // kept open so the modes can be read after the program ends
  std::optional<int> status_;
  std::string* capture_ = nullptr;  // where the emulator's answers go instead
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  int rows_ = 0, columns_ = 0;
  bool alternateScreen_ = false;
  bool alternateScreenUsed_ = false;
  bool cursorVisible_ = true;
  // The terminal modes the program set and reset (DEC private modes), read
  // from its output: the emulator takes only the first mode of a sequence
  // that names several, as ncurses sends the mouse modes.
  void FollowModes(std::string_view bytes);
  std::map<int, bool> modes_;
  std::string unfinishedMode_;
};

// The palette index of a cell's colour, or -1 for the terminal's default.
int ForegroundIndex(const VTermScreenCell& cell);
int BackgroundIndex(const VTermScreenCell& cell);

}  // namespace keylark::testing
