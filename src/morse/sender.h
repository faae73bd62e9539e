// Sending text as timed tones, the copy taken while it is sent, the answer
// step of paused copying and the score summary.
#pragma once

#include <string>
#include <vector>

#include "core/program_state.h"
#include "platform/durations.h"

namespace keylark {

// One step of keying a character: an element, with the key down, or a gap.
enum class KeyingKind { Dit, Dah, ElementGap, WordSpace, SymbolGap };
struct KeyingStep {
  KeyingKind kind;
  Ticks ticks;
  bool KeyDown() const { return kind == KeyingKind::Dit || kind == KeyingKind::Dah; }
  bool operator==(const KeyingStep&) const = default;
};
// How a character is keyed with a dit of `dit` ticks: each element followed by
// a dit of silence, or for a blank four dits of silence; then the two dits
// that end every symbol. A character without a table row is that gap alone.
// The sender plays these; a sound file is rendered from the same steps.
std::vector<KeyingStep> KeyingOf(char symbol, Ticks dit);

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
