// The services on practice files the Files menu offers: typing a new file,
// viewing (and editing) one, printing and deleting.
#pragma once

#include <string>

#include "core/program_state.h"

namespace keylark {

void TypeNewFile(ProgramState& st);
// modeText "Ed" edits the file after showing it; "" only shows it.
void ViewFile(ProgramState& st, const std::string& modeText);
void PrintFile(ProgramState& st);
void DeleteFile(ProgramState& st);

}  // namespace keylark
