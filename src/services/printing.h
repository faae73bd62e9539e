// The dialogue every printout shares: is the printer ready, printing, done.
#pragma once

#include <string>

#include "core/program_state.h"

namespace keylark {

// Waits for Y or N (either case).
bool AskYesNo(ProgramState& st);
// Asks "Printer on line and paper in?" in the open print window and probes the
// printer until it is ready or the user gives up; true when ready.
bool PrinterReady(ProgramState& st);
// Sends the report as one printout named `title`, says how it went and where
// it went, and waits for a key. A printer that is not ready can be mended and
// the report sent again.
void PrintReport(ProgramState& st, const std::string& report, const std::string& title);

}  // namespace keylark
