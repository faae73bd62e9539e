// A timed test from the first symbol to the review: the Morse engine sends it
// and takes the copy; the candidate's answer is then edited, saved as a result
// file, completed with what was sent, and reviewed. The answers are never lost
// on the way: a journal on disk follows them while the test runs, and a test
// cut short by the end of the program leaves a result file.
#pragma once

#include <string>

#include "core/program_state.h"

namespace keylark {

// The journal of the test under way, beside the result files: a result file's
// one line with the answers as they stood a few seconds ago. Only a program
// killed outright (or a power cut) leaves it behind.
inline constexpr char kTestJournalName[] = "TESTRUN.JNL";
// How often the journal is written while the answers change.
inline constexpr double kJournalSeconds = 3.0;

// Sends text in a test mode. When the candidate has taken the test to its end
// (the mode is then Finished), opens the editor on AnswerText, completes the result
// file its finishing dialogue saved, and shows the results review. When the
// program is ended in the middle (a signal, the end of the input), the answers
// typed so far are written as a result file under a free name, which the
// EndProgram thrown on names.
void RunTimedTest(ProgramState& st, const std::string& text, SendMode& mode);

// A journal left by a test that was killed becomes a result file under a free
// name; returns that name, or "" when there was none (or it could not be kept).
std::string RecoverTestJournal(FileSystem& files);

// The first name TESTnnnn.MRR that no file has; "" when all are taken.
std::string FreeResultName(FileSystem& files);

}  // namespace keylark
