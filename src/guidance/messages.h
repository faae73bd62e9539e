// One-line message prompts on row 25 that wait for any key.
#pragma once

#include <string>

#include "core/program_state.h"

namespace keylark {

void ShowMessage(ProgramState& st, const std::string& text);
// Shows the message without waiting (callers that read the key themselves).
void DrawMessage(ProgramState& st, const std::string& text);
std::string MessageText(const std::string& code);  // the message of a code, or the text

}  // namespace keylark
