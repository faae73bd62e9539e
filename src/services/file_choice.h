// Choosing a practice or result file from the folder's listing, and the
// file-name rules every name the user types must pass.
#pragma once

#include <string>

#include "core/program_state.h"

namespace keylark {

enum class FileListMode { ChoosePractice, ListPractice, ListResults, ChooseResults };

// The list has room for this many rows of six names (rows 7 to 23).
inline constexpr int kFileListRows = 17;

// Leaves the chosen name with its extension in CurrentFileName, the single Esc
// character on Esc, or a rejected name with ErrorClass 11. The list modes only
// show the names.
void ChooseFile(ProgramState& st, FileListMode mode);
// Capitals, blanks removed; ErrorClass 0 when accepted, 11 after a message.
void CheckFileName(ProgramState& st, std::string& name);

}  // namespace keylark
