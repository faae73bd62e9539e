// The measuring programs answer --help (or -h) with how to call them and
// start nothing: some of them play for minutes on the machine's own sound.
#pragma once

#include <cstdio>
#include <cstring>

namespace keylark {

// True, with `usage` printed, when the caller asked for help.
inline bool AnswerHelp(int argc, char** argv, const char* usage) {
  for (int a = 1; a < argc; ++a) {
    if (std::strcmp(argv[a], "--help") == 0 || std::strcmp(argv[a], "-h") == 0) {
      std::fputs(usage, stdout);
      return true;
    }
  }
  return false;
}

}  // namespace keylark
