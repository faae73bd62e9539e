// Shared fixture of the tests: a headless PC and a program state on it, with
// the tables built and the colour scheme applied as at start-up.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "core/frame.h"
#include "core/program_state.h"
#include "platform/headless/headless.h"
#include "platform/platform_error.h"
#include "shell/main_program.h"

namespace keylark::testing {

struct Harness {
  HeadlessPlatform pc;
  ProgramState st{pc};

  enum Fresh { kFresh };
  // A state as before start-up, for running the whole program.
  explicit Harness(Fresh /*unused*/) {}
  Harness() {
    BuildTables(st);
    std::string scheme = "COL";
    ApplyColourScheme(st, scheme);
  }

  std::string Row(int r) { return pc.Row(r); }
  std::string Text(int r, int c, int n) { return pc.Text(r, c, n); }
  uint8_t Attr(int r, int c) { return pc.Screen().AttrAt(r, c); }
  static uint8_t A(int fg, int bg) { return TextScreen::MakeAttribute(fg, bg); }
  void Put(const std::string& name, const std::string& text) {
    std::ofstream(pc.Folder() / name, std::ios::binary) << text;
  }
  std::string Read(const std::string& name) { return pc.Files().ReadAll(name); }
  bool Exists(const std::string& name) { return pc.Files().Exists(name); }
  // Runs the whole program on the scripted keys; it must end through Quit.
  void RunProgram(const std::string& keys) {
    pc.Type(keys);
    MainProgram(st);
  }
};

}  // namespace keylark::testing
