// The general error handler: file failures a feature expects are recorded in
// ErrorClass and the feature goes on; device failures are reported and tried
// again; anything else lets the user continue or end the program.
#pragma once

#include <utility>

#include "core/program_state.h"
#include "platform/platform_error.h"

namespace keylark {

enum class ErrorOutcome { Continue, Retry };

// Classifies failure `e`; throws EndProgram when the user or the failure ends
// the program.
ErrorOutcome GeneralErrorHandler(ProgramState& st, int e);
// Whether the handler has already told the user about the last failure it
// saw, so that the feature adds no message of its own ("not found" would be
// a second message, and untrue).
bool FailureShown(const ProgramState& st);
// Classifies a printing failure into PrinterStatus; the printout goes on.
void PrinterErrorHandler(ProgramState& st, int e);

// Runs one platform step under the general handler. True when it succeeded;
// false when it failed and the feature is to go on with its next step.
template <class Step>
bool Guarded(ProgramState& st, Step&& step) {
  for (;;) {
    try {
      std::forward<Step>(step)();
      return true;
    } catch (const PlatformError& e) {
      if (GeneralErrorHandler(st, e.Number()) == ErrorOutcome::Continue) return false;
    }
  }
}

// Runs one printing step under the printer handler.
template <class Step>
bool PrinterGuarded(ProgramState& st, Step&& step) {
  try {
    std::forward<Step>(step)();
    return true;
  } catch (const PlatformError& e) {
    PrinterErrorHandler(st, e.Number());
    return false;
  }
}

}  // namespace keylark
