// What a piece of the screen toolkit draws with and reads from: the platform's
// text screen and keyboard, and the two colour slots the toolkit needs. The
// program's state hands one out, so that the toolkit knows nothing above it.
#pragma once

#include <string_view>

#include "platform/platform.h"

namespace keylark {

struct ScreenContext {
  Platform& pc;
  int normalBackground;  // ordinary text is colour 7 on this
  int hintBackground;    // behind the hot letters of labels not highlighted

  TextScreen& Screen() const { return pc.Screen(); }
  void Colour(int foreground, int background) const { Screen().Color(foreground, background); }
  void Normal() const { Colour(7, normalBackground); }
  void At(int row, int column) const { Screen().Locate(row, column); }
  void Write(std::string_view text) const { Screen().Print(text); }
  void WriteAt(int row, int column, std::string_view text) const {
    At(row, column);
    Write(text);
  }
};

}  // namespace keylark
