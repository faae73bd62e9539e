// Practice modes: random groups, type and listen, plain language from files.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/program_state.h"

namespace keylark {

// Random practice groups from the sets the learner chooses.
void RunPracticeGroups(ProgramState& st);
// Letters or groups the learner types, played back.
void RunTypeAndListen(ProgramState& st);
// Plain language from a practice file: copied symbol by symbol, or listened to
// while FilePracticeMode is 24.
void RunFilePractice(ProgramState& st);

// The text of a practice file as it is sent: each line in capitals, one blank
// between lines, none after the last (before the internal form is taken).
std::string PracticeTextOf(const std::vector<std::string>& lines);

inline constexpr int kPracticePoolSize = 2000;
inline constexpr const char* kGroupFileName = "GROUP.DAT";
// The groups typed in one go: a screen of them is a few hundred characters.
inline constexpr size_t kGroupFileLimit = size_t{16} << 10;

// The pool of random practice: whole copies of the selection and the start of
// one more, 2000 characters in all.
std::string MakePracticePool(const std::string& selection);
// Sends text group by group; groupLength doubles when answerKey is "I".
void PracticeGroupByGroup(ProgramState& st, const std::string& text, int& groupLength,
                          const std::string& answerKey);

}  // namespace keylark
