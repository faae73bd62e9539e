// A timed test from the first symbol to the review: the Morse engine sends it
// and takes the copy; the candidate's answer is then edited, saved as a result
// file, completed with what was sent, and reviewed.
#pragma once

#include <string>

#include "core/program_state.h"

namespace keylark {

// Sends text in a test mode. When the candidate has taken the test to its end
// (the mode is then Finished), opens the editor on AnswerText, completes the result
// file its finishing dialogue saved, and shows the results review.
void RunTimedTest(ProgramState& st, const std::string& text, SendMode& mode);

}  // namespace keylark
