/*
 * Maps curses key codes and typed characters to the PC keyboard's byte strings. It also reads and
 * discards the rest of an escape sequence that curses could not match, so its bytes never reach
 * the text. UnknownSequence decides character by character, and DroppedUnknownSequence feeds it
 * from a read callback and puts back the first character that is not part of a sequence.
 */
#include "platform/terminal/keys.h"

#include <curses.h>

#include "platform/platform.h"
#include "platform/terminal/cp437.h"

namespace keylark {

std::string DecodeTerminalKey(bool isFunctionKey, int code) {
  if (isFunctionKey) {
    switch (code) {
      case KEY_HOME:
        return key::Extended(key::kHome);
      case KEY_UP:
        return key::Extended(key::kUp);
      case KEY_PPAGE:
        return key::Extended(key::kPgUp);
      case KEY_LEFT:
        return key::Extended(key::kLeft);
      case KEY_RIGHT:
        return key::Extended(key::kRight);
      case KEY_END:
        return key::Extended(key::kEnd);
      case KEY_DOWN:
        return key::Extended(key::kDown);
      case KEY_NPAGE:
        return key::Extended(key::kPgDn);
      case KEY_IC:
        return key::Extended(key::kIns);
      case KEY_DC:
        return key::Extended(key::kDel);
      case KEY_BACKSPACE:
        return std::string(1, key::kBackspace);
      case KEY_ENTER:
        return std::string(1, key::kEnter);
      default:
        if (code >= KEY_F(1) && code <= KEY_F(10)) {
          // F1 to F10 map in order from kF1, so for example KEY_F(3) becomes kF1 + 2. F11 and
          // above fall through and yield "".
          return key::Extended(static_cast<unsigned char>(key::kF1 + (code - KEY_F(1))));
        }
        return {};
    }
  }
  if (code == 0) return {};  // a lone zero byte would read as an extended key
  if (code == '\n' || code == '\r') return std::string(1, key::kEnter);
  // Both DEL and BS arrive as backspace, depending on the terminal.
  if (code == 127 || code == 8) return std::string(1, key::kBackspace);
  if (code >= 0 && code < 128) return std::string(1, static_cast<char>(code));
  // Any other code point is sent only if code page 437 has it. A negative code, once cast, matches
  // nothing.
  if (auto byte = UnicodeToCp437(static_cast<char32_t>(code))) {
    return std::string(1, static_cast<char>(*byte));
  }
  return {};
}

UnknownSequence::Step UnknownSequence::Take(bool isFunctionKey, int code) {
  // A sequence longer than any terminal sends is cut off here all the same.
  constexpr int kLongest = 64;
  // The count includes the first character after the Esc, so a CSI is forced to end on its 64th
  // character.
  ++length_;
  const bool ascii = !isFunctionKey && code >= 0 && code < 128;
  switch (state_) {
    case State::kStart:
      if (ascii && code == '[') {
        state_ = State::kCsi;
        return Step::kMore;
      }
      if (ascii && code == 'O') {
        state_ = State::kSs3;
        return Step::kMore;
      }
      return Step::kNotOne;
    case State::kCsi:
      // Parameter and intermediate bytes, then one final byte.
      if (ascii && code >= 0x20 && code <= 0x3F) {
        return length_ >= kLongest ? Step::kDone : Step::kMore;
      }
      return Step::kDone;
    case State::kSs3:
      return Step::kDone;
  }
  return Step::kDone;
}

bool DroppedUnknownSequence(const std::function<int(wint_t*)>& read) {
  UnknownSequence sequence;
  for (;;) {
    wint_t ch = 0;
    const int status = read(&ch);
    // Nothing more waiting: a lone Esc is the key; a sequence cut short goes.
    if (status == ERR) return sequence.Started();
    switch (sequence.Take(status == KEY_CODE_YES, static_cast<int>(ch))) {
      case UnknownSequence::Step::kMore:
        continue;
      case UnknownSequence::Step::kDone:
        return true;
      case UnknownSequence::Step::kNotOne:
        // kNotOne comes only from the first character, so at most one character is put back. Key
        // codes and wide characters each need their own put-back call.
        if (status == KEY_CODE_YES) {
          ungetch(static_cast<int>(ch));
        } else {
          unget_wch(static_cast<wchar_t>(ch));
        }
        return false;
    }
  }
}

}  // namespace keylark
