// A rectangle of screen cells: rows and columns counted from 1, its edges
// included. Windows are drawn in one, and screen areas saved and restored.
#pragma once

namespace keylark {

struct ScreenRect {
  int top;
  int left;
  int bottom;
  int right;
};

}  // namespace keylark
