// The dialogue every printout shares: is the printer ready, printing, done.
#pragma once

#include <string>
#include <string_view>

#include "core/program_state.h"
#include "toolkit/screen_rect.h"

namespace keylark {

// The Epson printer codes the printouts use.
namespace escp {
inline constexpr const char kDoubleWidthLine[] = "\x0e";  // to the end of the line
inline constexpr const char kDoubleWidthOff[] = "\x14";
inline constexpr const char kDoubleStrikeOn[] = "\x1bG";
inline constexpr const char kDoubleStrikeOff[] = "\x1bH";
inline constexpr const char kFormFeed[] = "\x0c";
}  // namespace escp

// The dialog window every printout runs in; PrinterReady and PrintReport write
// their lines into it.
inline constexpr ScreenRect kPrintWindow{.top = 9, .left = 9, .bottom = 16, .right = 70};

// Text from the keyboard or a file as the printer may take it: every control
// byte a blank, so that only the printout's own codes ever steer the printer
// (a stray ESC would be obeyed as a command).
std::string PrintableText(std::string_view text);

// Draws the print window with its title (" Print File ").
void OpenPrintWindow(ProgramState& st, const std::string& title);
// The maker's name in double width and the system's heading that open every
// printout, each followed by a blank line.
std::string PrintoutHeading();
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
