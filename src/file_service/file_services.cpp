/*
 * Runs four Files-menu screens on practice files, each choosing a file through ChooseFile and
 * reading the outcome from ProgramState. CurrentFileName holds the choice or Esc, and ErrorClass
 * reports a rejected name or a failed disk call, which each service resets before going on.
 * Viewing joins the file's lines with '\r' and either shows them page by page through PagedRows or
 * hands them to EditText to be saved over the same name. Printing builds one printout string for
 * PrintReport, and deleting asks for Y first. Disk calls run inside Guarded, whose handler may
 * already have shown the failure.
 */
#include "file_service/file_services.h"

#include "core/frame.h"
#include "file_service/editor.h"
#include "guidance/hints.h"
#include "guidance/messages.h"
#include "guidance/paged_text.h"
#include "platform/disk/files.h"
#include "platform/key_text.h"
#include "platform/upper_case.h"
#include "services/errors.h"
#include "services/file_choice.h"
#include "services/printing.h"
#include "toolkit/window.h"

namespace keylark {
namespace {

// Rows where a viewed file is shown; a longer file is shown page by page.
constexpr int kViewFirstRow = 9;
constexpr int kViewLastRow = 21;
constexpr size_t kViewWidth = 75;

// The rows a line of a viewed file takes: a shorter line one; a line of the
// full width or more its first part, then the rest, on a row of its own even
// when nothing is left.
std::vector<std::string> ViewRows(const std::string& line) {
  if (line.size() < kViewWidth) return {line};
  std::vector<std::string> rows{line.substr(0, kViewWidth)};
  // An 80-character line gives rows of 75 and 5; a line of exactly 75 gives the full row, then an
  // empty one.
  size_t at = kViewWidth;
  do {
    rows.push_back(line.substr(at, kViewWidth));
    at += kViewWidth;
  } while (at < line.size());
  return rows;
}

}  // namespace

void TypeNewFile(ProgramState& st) {
  ClearRows(st, 3, 25);
  ShowTitleLine(st, "+++++ FILE TYPING SERVICE +++++", 1, 4);
  ShowHint(st, hint::kEditKeys);
  st.WriteAt(6, 10, "Type in your text. Enter/line break will appear in red, as will");
  st.WriteAt(7, 10,
             std::string("end of file ") + static_cast<char>(175) +
                 ".  When complete, press <ESC> . . . ");
  std::string text;
  EditText(st, 9, 20, 10, 70, text, "x");
}

void ViewFile(ProgramState& st, const std::string& modeText) {
  // In edit mode the text goes to the editor instead of the screen, and the loop then returns to
  // the chooser.
  const bool edit = modeText == "Ed";
  for (;;) {
    ClearRows(st, 3, 23);
    ShowTitleLine(st, "+++++ FILE VIEW SERVICE +++++", 1, 4);
    ChooseFile(st, FileListMode::ChoosePractice);
    ClearRows(st, 7, 23);
    const std::string& name = st.CurrentFileName;
    // Esc, no choice, or a bare extension with no name before it leaves the service.
    if (name == key::kEscText || name.empty() || name == ".MOR") return;
    if (st.ErrorClass == ErrorClass::NameRejected) {
      st.ErrorClass = ErrorClass::None;
      continue;
    }
    st.WriteAt(22, 11, name);
    std::vector<std::string> lines;
    // FailureShown tells whether the handler already gave a message; only when it has not is
    // not-found shown.
    if (!Guarded(st, [&] { lines = st.Files().ReadLines(name, kPracticeFileLimit); })) {
      st.ErrorClass = ErrorClass::None;
      if (!FailureShown(st)) ShowMessage(st, msg::kFileToShowNotFound);
      return;
    }
    if (!edit) st.WriteAt(22, 24, " contains the text above .... ");
    std::string text;
    PagedRows view(st, kViewFirstRow, kViewLastRow, [&] {
      st.WriteAt(22, 11, name);
      st.WriteAt(22, 24, " contains the text above .... ");
    });
    for (const std::string& line : lines) {
      // Every line is collected for the editor with a bare '\r' break, even after the view has
      // stopped showing rows.
      text += line + "\r";
      if (edit || view.Ended()) continue;
      for (const std::string& piece : ViewRows(line)) {
        // When Write refuses a row, the rest of this line is skipped.
        if (!view.Write(5, piece)) break;
      }
    }
    if (edit) {
      // The last '\r' is dropped because WriteText adds '\r\n' when saving; "one\r\ntwo\r\n"
      // reaches the editor as "one\rtwo".
      if (!text.empty()) text.pop_back();
      ShowHint(st, hint::kEditKeys);
      EditText(st, 6, 22, 10, 70, text, name);
      continue;
    }
    ShowHint(st, hint::kEscForFileMenu);
    if (st.Pc().WaitKey() == key::kEscText) return;
  }
}

void PrintFile(ProgramState& st) {
  TextScreen& s = st.Screen();
  s.SetScrollRegion(3, 25);
  ClearRows(st, 3, 25);
  ShowTitleLine(st, "+++++ FILE PRINT SERVICE +++++", 1, 4);
  ChooseFile(st, FileListMode::ChoosePractice);
  const std::string name = st.CurrentFileName;
  // A rejected name is not opened; nothing is printed for it.
  if (name == key::kEscText || st.ErrorClass == ErrorClass::NameRejected) {
    st.ErrorClass = ErrorClass::None;
    st.CurrentFileName.clear();
  } else {
    OpenPrintWindow(st, " Print File ");
    // Nothing is read or sent unless PrinterReady agrees.
    if (PrinterReady(st)) {
      std::vector<std::string> lines;
      if (Guarded(st, [&] { lines = st.Files().ReadLines(name, kPracticeFileLimit); })) {
        std::string out = PrintoutHeading();
        // The name is framed by the double-strike codes, each line is indented three spaces, and
        // the page ends with a form feed.
        out += std::string("      File:- ") + escp::kDoubleStrikeOn + PrintableText(name) +
               escp::kDoubleStrikeOff + "\r\n\n\r\n";
        for (const auto& line : lines) out += "   " + PrintableText(line) + "\r\n";
        out += std::string(escp::kFormFeed) + "\r\n";
        PrintReport(st, out, name);
      } else {
        st.ErrorClass = ErrorClass::None;
        // The message says NOT printed when the handler has shown why, and not found otherwise;
        // the line is cut to 55 characters.
        const std::string why = FailureShown(st) ? " NOT printed." : " not found.";
        st.WriteAt(13, 15, (name + why).substr(0, 55));
        st.WriteAt(15, 32, "Press <ANY_KEY> to continue . . .");
        st.Pc().WaitKey();
      }
    }
  }
  // Both exits restore the 3..25 scroll region and normal colours.
  s.SetScrollRegion(3, 25);
  st.Normal();
}

void DeleteFile(ProgramState& st) {
  for (;;) {
    st.Screen().SetScrollRegion(3, 25);
    ClearRows(st, 3, 25);
    ShowTitleLine(st, "+++++ FILE DELETE SERVICE +++++", 1, 4);
    ChooseFile(st, FileListMode::ChoosePractice);
    if (st.CurrentFileName == key::kEscText) {
      st.CurrentFileName.clear();
      return;
    }
    if (st.ErrorClass == ErrorClass::NameRejected) {
      st.ErrorClass = ErrorClass::None;
      continue;
    }
    const std::string name = st.CurrentFileName;
    // A long list reaches this row: its names do not belong to the question.
    ClearRows(st, 22, 22);
    // Cut to 71 characters so the question, starting at column 10, ends by column 80.
    st.WriteAt(22, 10, (" Are you sure you want to delete " + name + " <Y>_<N>?").substr(0, 71));
    ShowHintText(st, " <Y>es to delete; <ANT_OTHER_KEY> key to retain the file . . . ");
    const std::string k = st.Pc().WaitKey();
    if (UpperCase(k) == "Y") {
      const bool deleted = Guarded(st, [&] { st.Files().Delete(name); });
      // FileNotFound must be read before ErrorClass is reset on the next line.
      const bool missing = st.ErrorClass == ErrorClass::FileNotFound;
      st.ErrorClass = ErrorClass::None;
      ClearRows(st, 22, 22);
      // A folder, a refused right: the handler has said why; nothing went.
      const char* outcome = deleted ? " deleted." : " has NOT been deleted . . .";
      st.WriteAt(22, 11, name + (missing ? " not found." : outcome));
    } else {
      ClearRows(st, 22, 22);
      st.WriteAt(22, 11, name + " has NOT been deleted . . .");
    }
    ShowHint(st, hint::kEscForFileMenu);
    // Any key but Esc returns to the chooser for another deletion.
    if (st.Pc().WaitKey() == key::kEscText) return;
  }
}

}  // namespace keylark
