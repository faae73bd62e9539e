// Timed tests of random groups and exams from practice files.
#pragma once

#include <string>

#include "core/program_state.h"

namespace keylark {

// The Tests menu's random group tests: testFormat 1 the standard test, 2 the
// long blocks, 3 the Canadian amateur format.
void RunRandomGroupTest(ProgramState& st, int& testFormat);
// A practice file as the text of a timed test.
void RunExamFromFile(ProgramState& st);

// Groups of five symbols each followed by a blank, drawn from letters ("O"),
// letters and digits ("A") or 47 symbols with punctuation and prosigns ("I").
std::string RandomGroupText(ProgramState& st, int groupCount, const std::string& choice);
// Six blocks of 100 groups: letters, digits, letters, digits, letters, digits.
std::string LongBlockText(ProgramState& st);

}  // namespace keylark
