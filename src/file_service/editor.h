// The full-screen text editor for practice texts and test answers, and the
// finishing dialogue that saves what was edited.
#pragma once

#include <string>

#include "core/program_state.h"

namespace keylark {

inline constexpr char kEditorEndMark = static_cast<char>(174);
inline constexpr char kLineBreakGlyph = 20;

// Edits text in place in the rectangle (top..bottom rows, left..right
// columns). target: an existing file's name (saved over), "x" (a new practice
// file) or "" (test answers, saved as a result file).
void EditText(ProgramState& st, int top, int bottom, int left, int right, std::string& text,
              const std::string& target);

}  // namespace keylark
