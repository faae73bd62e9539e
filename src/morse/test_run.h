// The test run around a timed test: the candidate's instructions, Auto Speed,
// the start by ENTER twice, and the finishing after the last symbol. What
// becomes of the copy then (editing, the result file, the review) is the test
// feature's business: it finds the mode set to Finished when the test has run.
#pragma once

#include <string>

#include "core/program_state.h"

namespace keylark {

// Runs before the first symbol in the test modes. False when the candidate left
// at the start screen (nothing is sent then). `savedTicks` receives the dit
// length Auto Speed saved (0 when it did not run); `startTime` the clock at the
// start.
bool PrepareTestRun(ProgramState& st, const std::string& text, SendMode mode, float& savedTicks,
                    double& startTime);
// Runs after the last symbol: the candidate finishes typing, the copy is
// cleaned into AnswerText, the time the test took goes to LastTestSeconds,
// and the mode is set to Finished.
void FinishTestRun(ProgramState& st, SendMode& mode, double startTime);
// The Auto Speed estimate: units counted over the text.
double AutoSpeedUnits(const std::string& text);

}  // namespace keylark
