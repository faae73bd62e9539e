// The Files > List screen: the practice or result files of the folder.
#pragma once

#include "core/program_state.h"

namespace keylark {

void FileListService(ProgramState& st);

}  // namespace keylark
