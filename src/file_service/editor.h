// The full-screen text editor for practice texts and test answers, and the
// finishing dialogue that saves what was edited.
#pragma once

#include <cstddef>
#include <string>

#include "core/program_state.h"

namespace keylark {

inline constexpr char kEditorEndMark = static_cast<char>(174);
inline constexpr char kLineBreakGlyph = 20;

// The largest practice file read: the margin numbers the editor's rows up to
// 999, about 60,000 characters at 60 a row (and hours of Morse at any speed).
inline constexpr size_t kPracticeFileLimit = size_t{64} << 10;

// Edits text in place in the rectangle (top..bottom rows, left..right
// columns). target: an existing file's name (saved over), "x" (a new practice
// file) or "" (test answers, saved as a result file).
void EditText(ProgramState& st, int top, int bottom, int left, int right, std::string& text,
              const std::string& target);

}  // namespace keylark
