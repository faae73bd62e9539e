// Turns what the terminal reports for a key into the PC's key bytes.
#pragma once

#include <cwchar>
#include <functional>
#include <string>

namespace keylark {

// `isFunctionKey` is true when `code` is a curses KEY_* code, false when it is
// a typed character (Unicode). Returns "" for keys the PC keyboard had no
// equivalent for.
std::string DecodeTerminalKey(bool isFunctionKey, int code);

// The rest of a control sequence that followed an Esc the curses library
// could not match to a key (a key of another terminal type, a mouse report
// while the mouse is off): read whole and dropped, so that none of it becomes
// typed text. Given the characters waiting after the Esc one by one.
class UnknownSequence {
 public:
  enum class Step {
    kMore,    // part of the sequence: give the next character
    kDone,    // the sequence has ended with this character
    kNotOne,  // no sequence: the Esc is a key, and this character is the next
  };
  Step Take(bool isFunctionKey, int code);
  // True once a character has been taken as part of a sequence.
  bool Started() const { return state_ != State::kStart; }

 private:
  enum class State { kStart, kCsi, kSs3 } state_ = State::kStart;
  int length_ = 0;
};

// After an Esc: true when what waits after it was a control sequence, now
// read and dropped; false when the Esc is the key (what followed is put back
// to be read again). `read` reads the next character as curses' get_wch does.
bool DroppedUnknownSequence(const std::function<int(wint_t*)>& read);

}  // namespace keylark
