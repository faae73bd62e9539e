// Choosing a practice or result file from the folder's listing, and the
// file-name rules every name the user types must pass.
#pragma once

#include <cstddef>
#include <string>

#include "core/program_state.h"

namespace keylark {

enum class FileListMode { ChoosePractice, ListPractice, ListResults, ChooseResults };

// The largest practice file the features read (view, edit, print, practice,
// listen, exams): twice what the editor's 999 numbered rows of 60 hold, some
// 20,000 words, over 16 hours of Morse at 20 words a minute.
inline constexpr size_t kPracticeFileLimit = size_t{128} << 10;

// The list has room for this many rows of six names (rows 7 to 23).
inline constexpr int kFileListRows = 17;

// Leaves the chosen name with its extension in CurrentFileName, the single Esc
// character on Esc, or a rejected name with ErrorClass 11. The list modes only
// show the names.
void ChooseFile(ProgramState& st, FileListMode mode);
// Capitals, blanks removed; ErrorClass 0 when accepted, 11 after a message.
void CheckFileName(ProgramState& st, std::string& name);

}  // namespace keylark
