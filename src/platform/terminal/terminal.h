// The terminal front end: draws the cell store with ncursesw and reads keys in
// raw mode. Only cells that changed are sent. The terminal is put back as it
// was on every way out: the end of the program, every signal whose default is
// to end it, crash signals included.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/terminal/terminal_cells.h"
#include "platform/text_screen.h"

namespace keylark {

// The terminal cannot carry the screen (no terminal, unknown or too simple a
// type); the message says why, naming the terminal type.
class TerminalUnusable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Terminal {
 public:
  Terminal() = default;
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Throws TerminalUnusable, leaving the terminal untouched.
  void Start();
  void Stop();
  bool Started() const { return started_; }

  // Shows the cell store (changed cells only) and the cursor, or the notice
  // asking for a larger terminal, which tells whether Ctrl-C ends the program.
  void Draw(const TextScreen& screen, bool ctrlCEnds);
  // One key without waiting, in PC form, or a mouse event; nothing when none.
  // Handles resizes. While the too-small notice shows, keys and the mouse are
  // dropped, Ctrl-C excepted when `keepCtrlC`: the screen they would act on
  // cannot be seen.
  Input ReadInput(bool keepCtrlC);
  // Has the terminal report the mouse or not (its own text selection then).
  void ReportMouse(bool on);
  // Blocks until input may be waiting, a signal or a resize has come, or
  // `milliseconds` have passed. Notices the end of the input.
  void WaitForInput(int milliseconds);
  void Beep();

  // True once the keyboard input has ended (end of file, the terminal closed).
  bool InputEnded() const { return inputEnded_; }
  // The signal that asked the program to end, or 0.
  static int StopSignal();
  // Lets the ending signals set StopSignal() without the terminal, for work
  // from the command line that must tidy up before it ends; and undoes that.
  static void CatchStopSignals();
  static void ReleaseStopSignals();
  // The terminal library and its version ("ncurses 6.4.20221231").
  static std::string LibraryVersion();

 private:
  void TakeResize();
  std::optional<MouseEvent> ReadMouse() const;
  void DrawCell(int y, int x, const TerminalCell& cell);
  bool Small() const;
  void ShowTooSmall(bool ctrlCEnds);

  bool started_ = false;
  bool tooSmall_ = false;
  bool forceFull_ = true;
  bool inputEnded_ = false;
  // The size and the Ctrl-C line of the notice on screen.
  int shownLines_ = 0, shownColumns_ = 0;
  bool shownCtrlCEnds_ = false;
  TerminalTraits traits_;
  uint64_t drawnVersion_ = ~0ULL;
  int drawnWidth_ = 0;
  std::vector<uint16_t> drawn_;  // char | attr << 8 as last sent
  void* screen_ = nullptr;       // the curses SCREEN
};

}  // namespace keylark
