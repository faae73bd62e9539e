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

// Each message by what it says; the values are the system's own codes, which
// a text passed to ShowMessageText may still name.
namespace msg {
inline constexpr MessageCode kPressAnyKey = "";
inline constexpr MessageCode kMoreToCome = "More";
inline constexpr MessageCode kBadFileName = "B";
inline constexpr MessageCode kFileNameIsBlank = "Bl";
inline constexpr MessageCode kSignOff = "73";
inline constexpr MessageCode kMoreThanEightCharacters = "8";
inline constexpr MessageCode kReadADirectory = "D";
inline constexpr MessageCode kFileNotFound = "F";
inline constexpr MessageCode kIllegalFunctionCall = "I";
inline constexpr MessageCode kMustBeginWithALetter = "L";
inline constexpr MessageCode kDiskIoError = "M";
// The Files menu's own code for the text of kFileNotFound: the two carry the
// same message.
inline constexpr MessageCode kFileToShowNotFound = "N";
inline constexpr MessageCode kOddballCharacter = "O";
inline constexpr MessageCode kQuickKeysToCome = "Q";
inline constexpr MessageCode kReadyToGo = "R";
}  // namespace msg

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
