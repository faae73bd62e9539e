// Letters compared and stored in capitals, as the PC's names and answers were.
// Only a to z change: the other bytes are code-page-437 characters, whatever
// the locale says about them.
#pragma once

#include <string>

namespace keylark {

inline char UpperChar(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

inline std::string UpperCase(std::string s) {
  for (auto& c : s) c = UpperChar(c);
  return s;
}

}  // namespace keylark
