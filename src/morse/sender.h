// Sending text as timed tones, the copy taken while it is sent, the answer
// step of paused copying and the score summary.
#pragma once

#include <string>

#include "core/program_state.h"

namespace keylark {

// Sends text (internal form or table symbols and blanks) in the given mode;
// see SendMode. The test modes set mode to Finished when the test has run.
void SendMorseText(ProgramState& st, const std::string& text, SendMode& mode);
// Writes collected keys at the cursor and appends them to AnswerText.
void CopyCollector(ProgramState& st, std::string& keys);
void ShowScoreSummary(ProgramState& st, float& correct, int& wrong, int& repeats);

// Rows of the echoed copy: when the copy would run past the last of them, the
// area is cleared and the copy goes on from its first row.
inline constexpr int kCopyFirstRow = 9;
inline constexpr int kCopyLastRow = 19;

}  // namespace keylark
