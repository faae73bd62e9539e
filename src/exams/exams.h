// Timed tests of random groups and exams from practice files.
#pragma once

#include <string>

#include "core/program_state.h"

namespace keylark {

// The formats of the random group tests, numbered as the system numbers them.
enum class TestFormat : int {
  Standard = 1,    // the candidate chooses the symbols and the number of groups
  LongBlocks = 2,  // six blocks of 100 groups, letters and figures in turn
  Canadian = 3,    // 36 groups of every symbol at 12 words per minute
};

void RunRandomGroupTest(ProgramState& st, TestFormat& testFormat);
// A practice file as the text of a timed test.
void RunExamFromFile(ProgramState& st);

// Groups of five symbols each followed by a blank, drawn from letters ("O"),
// letters and digits ("A") or 47 symbols with punctuation and prosigns ("I").
std::string RandomGroupText(ProgramState& st, int groupCount, const std::string& choice);
// Six blocks of 100 groups: letters, digits, letters, digits, letters, digits.
std::string LongBlockText(ProgramState& st);

}  // namespace keylark
