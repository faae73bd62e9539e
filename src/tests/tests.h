// Timed tests and exams.
#pragma once

#include <string>

#include "core/program_state.h"

namespace keylark {

// Groups of five symbols each followed by a blank, drawn from letters ("O"),
// letters and digits ("A") or 47 symbols with punctuation and prosigns ("I").
std::string RandomGroupText(ProgramState& st, int groupCount, const std::string& choice);
// Six blocks of 100 groups: letters, digits, letters, digits, letters, digits.
std::string LongBlockText(ProgramState& st);

}  // namespace keylark
