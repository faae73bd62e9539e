#include "services/printing.h"

#include "platform/upper_case.h"
#include "services/errors.h"
#include "toolkit/window.h"

namespace keylark {
namespace {

constexpr int kTextColumn = 15;
constexpr int kTextWidth = 55;  // to the window's right edge

// A line of the print window, written over whatever the line held before.
void WindowLine(ProgramState& st, int row, const std::string& text) {
  std::string line = text.substr(0, kTextWidth);
  line.resize(kTextWidth, ' ');
  st.WriteAt(row, kTextColumn, line);
}

// The printer's account of what went wrong, as a sentence of the window.
std::string Problem(ProgramState& st) {
  std::string text = st.Pc().Print().Problem();
  if (!text.empty()) text[0] = UpperChar(text[0]);
  return text;
}

// Asks whether the printer trouble is mended, naming it below the question.
bool Corrected(ProgramState& st) {
  WindowLine(st, 13, "Printer error! Is it corrected?  <Y>_<N>?");
  WindowLine(st, 14, Problem(st));
  const bool yes = AskYesNo(st);
  WindowLine(st, 14, "");
  return yes;
}

}  // namespace

std::string PrintableText(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) c = ' ';
  }
  return out;
}

void OpenPrintWindow(ProgramState& st, const std::string& title) {
  DrawDialog(st.Screen(), kPrintWindow, title);
}

std::string PrintoutHeading() {
  return std::string(escp::kDoubleWidthLine) + "         VANTRELL SOFTWARE" +
         escp::kDoubleWidthOff + "\r\n\n\r\n" +
         "                ++++ TEST/EXAMINATION ON KEYLARK ++++\r\n\n\r\n";
}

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
    st.PrinterStatus = PrinterStatus::Ready;
    PrinterGuarded(st, [&] { st.Pc().Print().Probe(); });
    if (st.PrinterStatus == PrinterStatus::Ready) return true;
    if (st.PrinterStatus == PrinterStatus::NotReady || ++otherFaults >= 3) {
      otherFaults = 0;
      if (!Corrected(st)) return false;
    }
  }
}

void PrintReport(ProgramState& st, const std::string& report, const std::string& title) {
  Printer& printer = st.Pc().Print();
  for (;;) {
    WindowLine(st, 13, "Printing . . .");
    st.PrinterStatus = PrinterStatus::Ready;
    PrinterGuarded(st, [&] { printer.Print(report, title); });
    // A printout goes out whole or not at all, so a printer that was not
    // ready can be given the same printout again once it is mended.
    if (st.PrinterStatus != PrinterStatus::NotReady || !Corrected(st)) break;
  }
  const bool done = st.PrinterStatus == PrinterStatus::Ready;
  WindowLine(st, 13, done ? "Printing . . .Done" : "Printing . . .Failed");
  WindowLine(st, 14, done ? "Sent to " + printer.Destination() : Problem(st));
  st.WriteAt(15, 32, "Press <ANY_KEY> to continue . . .");
  st.Pc().WaitKey();
}

}  // namespace keylark
