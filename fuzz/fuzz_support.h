// What the fuzz targets share: a fresh headless PC and program state for every
// input (so that no input depends on the one before), fuzzed bytes turned into
// the keys a real keyboard can send, and a check that stops the run loudly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>

#include "core/frame.h"
#include "core/program_state.h"
#include "platform/headless/headless.h"
#include "shell/main_program.h"

namespace keylark::fuzz {

// A broken promise of the code under test: libFuzzer and the replay both
// treat the abort as a crash and keep the input.
inline void Check(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "check failed: %s\n", what);
    std::abort();
  }
}

inline std::string_view Bytes(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Inputs that carry keys and a file: the keys come before the first zero
// byte, the file after it (a file may hold zero bytes; keys never do).
struct KeysAndFile {
  std::string_view keys;
  std::string_view file;
};
inline KeysAndFile SplitKeysAndFile(std::string_view input) {
  const size_t zero = input.find('\0');
  if (zero == std::string_view::npos) return {input, {}};
  return {input.substr(0, zero), input.substr(zero + 1)};
}

// The key-script notation of fuzzed key bytes. Printable and high bytes are
// typed characters (the terminal turns Unicode into code-page-437 bytes);
// a few control bytes stand for the extended keys. LF and DEL arrive as Enter
// and Backspace, as from the terminal. Ctrl-C is left out: it ends the
// program, which is no finding. Bytes 18 and 19 hold the keys after them back
// for half a second and for five seconds: the program empties the keyboard
// queue before it sends, so the keys typed while it sends must come later.
inline std::string KeyScript(std::string_view bytes) {
  std::string script;
  for (const char c : bytes) {
    switch (static_cast<unsigned char>(c)) {
      case 1:
        script += "{Up}";
        break;
      case 2:
        script += "{Down}";
        break;
      case 4:
        script += "{Left}";
        break;
      case 5:
        script += "{Right}";
        break;
      case 6:
        script += "{Home}";
        break;
      case 7:
        script += "{End}";
        break;
      case 11:
        script += "{PgUp}";
        break;
      case 12:
        script += "{PgDn}";
        break;
      case 14:
        script += "{Ins}";
        break;
      case 15:
        script += "{Del}";
        break;
      case 16:
        script += "{F1}";
        break;
      case 17:
        script += "{F10}";
        break;
      case 18:
        script += "{Wait 0.5}";
        break;
      case 19:
        script += "{Wait 5}";
        break;
      case '\n':
        script += "{Enter}";
        break;
      case 127:
        script += "{Bksp}";
        break;
      case 3:
      case 0:
        break;
      case '{':
        script += "{LBrace}";
        break;
      default:
        script += c;
        break;
    }
  }
  return script;
}

// A headless PC in its own temporary folder and a program state on it, set up
// as at start-up: tables built, colour scheme applied.
struct Session {
  HeadlessPlatform pc;
  ProgramState st{pc};

  Session() {
    BuildTables(st);
    std::string scheme = "COL";
    ApplyColourScheme(st, scheme);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  // KEYLARK_FUZZ_SHOW=1 prints the last screen of every input: a help for
  // writing seeds that get somewhere.
  ~Session() {
    if (std::getenv("KEYLARK_FUZZ_SHOW") != nullptr) std::fprintf(stderr, "%s", pc.Dump().c_str());
  }

  // Writes a file into the folder as another program would (no fsync).
  void Put(const std::string& name, std::string_view contents) {
    std::ofstream(pc.Folder() / name, std::ios::binary)
        .write(contents.data(), static_cast<std::streamsize>(contents.size()));
  }

  // Runs a step of the program. A key script that runs out ends the step
  // quietly: the program only waits for a key the input did not hold. Every
  // other exception escapes and counts as a crash.
  template <class Step>
  void Run(Step&& step) {
    try {
      std::forward<Step>(step)();
    } catch (const ScriptExhausted&) {
    }
  }

  // The cells of rows first..last, characters and attributes.
  std::string Cells(int first, int last) {
    std::string out;
    for (int offset = (first - 1) * TextScreen::kBytesPerRow;
         offset < last * TextScreen::kBytesPerRow; ++offset) {
      out.push_back(static_cast<char>(pc.Screen().PeekByte(offset)));
    }
    return out;
  }
};

}  // namespace keylark::fuzz
