// The terminal front end: draws the cell store with ncursesw and reads keys in
// raw mode. Only cells that changed are sent. The terminal is put back as it
// was on every way out, crash signals included.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "screen/text_screen.h"

namespace keylark {

class Terminal {
 public:
  Terminal() = default;
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  void Start();
  void Stop();
  bool Started() const { return started_; }

  // Shows the cell store (changed cells only) and the cursor.
  void Draw(const TextScreen& screen);
  // One key without waiting, in PC form; "" when none. Handles resizes.
  std::string ReadKey();
  // Blocks until input may be waiting or `milliseconds` have passed.
  void WaitForInput(int milliseconds);
  void Beep();

  // Set by the termination signals; the platform ends the program when set.
  static bool StopRequested();

 private:
  void DrawCell(int y, int x, uint8_t ch, uint8_t attr, bool doubled);
  void ShowTooSmall();
  void InitColours();

  bool started_ = false;
  bool utf8_ = true;
  bool tooSmall_ = false;
  bool forceFull_ = true;
  int colourMode_ = 0;  // 16, 8, or 0 (monochrome)
  uint64_t drawnVersion_ = ~0ULL;
  int drawnWidth_ = 0;
  std::vector<uint16_t> drawn_;  // char | attr << 8 as last sent
};

}  // namespace keylark
