// One-line message prompts on row 25 that wait for any key.
#pragma once

#include <string>
#include <string_view>

#include "core/program_state.h"
#include "guidance/table_code.h"

namespace keylark {

// The codes of the message table, in the order it compares them (their texts
// are in messages.cpp). The empty text is a code too. The table holds "L"
// although no screen passes it: it is part of the system's message table.
inline constexpr std::string_view kMessageCodes[] = {
    "", "More", "B", "Bl", "73", "8", "D", "F", "I", "L", "M", "N", "O", "Q", "R",
};

// A code of the message table; a text of the caller's own goes to
// ShowMessageText.
using MessageCode = TableCode<kMessageCodes>;

// Shows the message of a code and waits for any key.
void ShowMessage(ProgramState& st, MessageCode code);
// Shows a text of the caller's own (or the message of a code it happens to
// be) and waits for any key.
void ShowMessageText(ProgramState& st, const std::string& text);
// Shows the message without waiting (callers that read the key themselves).
void DrawMessage(ProgramState& st, MessageCode code);
// The message of a code.
std::string MessageText(MessageCode code);
// The message of a code, or the text itself when it is no code.
std::string MessageOrText(const std::string& text);

}  // namespace keylark
