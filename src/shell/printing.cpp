#include "shell/printing.h"

#include "screen/upper_case.h"
#include "shell/errors.h"

namespace keylark {

bool AskYesNo(ProgramState& st) {
  for (;;) {
    const std::string k = UpperCase(st.Pc().WaitKey());
    if (k == "Y") return true;
    if (k == "N") return false;
  }
}

bool PrinterReady(ProgramState& st) {
  st.WriteAt(11, 15, "Printer on line and paper in?  <Y>_<N>?");
  if (!AskYesNo(st)) return false;
  // A fault other than "not ready" is tried a few times, then reported like
  // one, so that a printer that never answers cannot hold the program.
  int otherFaults = 0;
  for (;;) {
    st.PrinterStatus = 0;
    PrinterGuarded(st, [&] { st.Pc().Print().Write(" "); });
    if (st.PrinterStatus == 0) return true;
    if (st.PrinterStatus == 25 || ++otherFaults >= 3) {
      otherFaults = 0;
      st.WriteAt(13, 15, "Printer error! Is it corrected?  <Y>_<N>?");
      if (!AskYesNo(st)) return false;
    }
  }
}

void PrintReport(ProgramState& st, const std::string& report) {
  st.WriteAt(13, 15, "Printing . . .");
  st.PrinterStatus = 0;
  PrinterGuarded(st, [&] { st.Pc().Print().Write(report); });
  st.WriteAt(
      13, 29,
      st.PrinterStatus == 0 ? "Done" + std::string(20, ' ') : "Failed" + std::string(18, ' '));
  st.WriteAt(14, 15, ("Sent to " + st.Pc().Print().Destination()).substr(0, 55));
  st.WriteAt(15, 32, "Press <ANY_KEY> to continue . . .");
  st.Pc().WaitKey();
}

}  // namespace keylark
