// Codes of the hint and message tables as types of their own. A code is
// checked when the program is built: one its table does not hold does not
// compile, so a mistyped code can never reach the screen as text.
#pragma once

#include <string_view>

namespace keylark {

template <const auto& kCodes>
class TableCode {
 public:
  // NOLINTNEXTLINE(google-explicit-constructor): the named codes read kQuickKeys = "QK".
  consteval TableCode(const char* code) : code_(code) {
    if (!Holds(code_)) throw "not a code of its table";
  }
  constexpr std::string_view Code() const { return code_; }
  // Codes compare exactly: "version 3" is no hint code.
  static constexpr bool Holds(std::string_view code) {
    for (std::string_view c : kCodes) {
      if (c == code) return true;
    }
    return false;
  }

 private:
  std::string_view code_;
};

}  // namespace keylark
