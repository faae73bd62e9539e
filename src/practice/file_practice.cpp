#include <cctype>

#include "core/frame.h"
#include "guidance/help.h"
#include "guidance/hints.h"
#include "guidance/messages.h"
#include "guidance/paged_text.h"
#include "morse/alphabet.h"
#include "morse/sender.h"
#include "platform/disk/files.h"
#include "platform/key_text.h"
#include "platform/upper_case.h"
#include "practice/practice.h"
#include "services/errors.h"
#include "services/file_choice.h"
#include "settings/setup.h"

namespace keylark {
namespace {

// Rows where a displayed file is shown; a longer file is shown page by page.
constexpr int kShowFirstRow = 7;
constexpr int kShowLastRow = 20;
constexpr int kShowWidth = 71;  // columns 10 to 80

// Chooses the file; false when the learner left the chooser. For practice a
// name the rules rejected brings the chooser back; a listener's is opened all
// the same, and one that would reach out of the folder fails to open as a bad
// name.
bool ChooseFileToPlay(ProgramState& st, const std::string& title, bool listen) {
  for (;;) {
    ClearRows(st, 3, 23);
    ShowTitleLine(st, title, 1, 4);
    ChooseFile(st, FileListMode::ChoosePractice);
    if (st.CurrentFileName.empty() || st.CurrentFileName == key::kEscText) return false;
    ClearRows(st, 21, 22);
    st.WriteAt(22, 11, st.CurrentFileName.substr(0, 70));
    ClearRows(st, 7, 20);
    if (st.ErrorClass != ErrorClass::NameRejected) return true;
    st.ErrorClass = ErrorClass::None;
    if (listen) return true;
  }
}

// Reads the chosen file into one line of capitals in the internal form, and
// shows it page by page when `show` is set. False when it could not be read
// (the learner has been told).
bool ReadFileText(ProgramState& st, bool show, std::string& fileText) {
  st.Screen().ShowCursor(false);
  st.At(7, 10);
  std::vector<std::string> lines;
  const bool read =
      Guarded(st, [&] { lines = st.Files().ReadLines(st.CurrentFileName, kPracticeFileLimit); });
  if (st.ErrorClass == ErrorClass::BadFileNameOrNumber ||
      st.ErrorClass == ErrorClass::FileNotFound || st.ErrorClass == ErrorClass::BadFileName) {
    // A failure the handler has shown is not named a second time.
    if (read || !FailureShown(st)) {
      ShowMessage(
          st, st.ErrorClass == ErrorClass::FileNotFound ? msg::kFileNotFound : msg::kBadFileName);
    }
    ClearRows(st, 22, 22);
    st.ErrorClass = ErrorClass::None;
    return false;
  }
  PagedRows shown(st, kShowFirstRow, kShowLastRow);
  for (const std::string& line : lines) {
    if (!show || shown.Ended()) break;
    for (size_t at = 0; at == 0 || at < line.size(); at += kShowWidth) {
      if (!shown.Write(10, line.substr(at, kShowWidth))) break;
    }
  }
  fileText = PracticeTextOf(lines);
  NormaliseText(st, fileText);
  fileText = st.NormalisedText;
  if (show) ShowMessage(st, msg::kPressAnyKey);
  return true;
}

// Listening: the settings, any key, and the text sent without pauses.
void Listen(ProgramState& st, const std::string& fileText) {
  ClearRows(st, 5, 21);
  st.WriteAt(6, 20, SettingsLine(st.Settings));
  ShowHint(st, hint::kAnyKeyToListen);
  st.Pc().WaitKey();
  ClearRows(st, 20, 21);
  SendMode mode = SendMode::ContinuousShow;
  SendMorseText(st, fileText, mode);
}

// Practice: the settings may be changed, then each symbol is sent for the
// learner to type, and the score follows.
void Practise(ProgramState& st, const std::string& title, const std::string& fileText) {
  OfferChanges(
      st,
      [&] {
        ClearRows(st, 5, 21);
        st.WriteAt(6, 20, SettingsLine(st.Settings));
        st.WriteAt(20, 5,
                   "Do you want to make any changes? Yes/No? Although each new letter is only");
        st.WriteAt(21, 5,
                   "sent after you type the last one, WPM affects the sound of each symbol.");
      },
      [&] { ShowTitleLine(st, title, 1, 4); });  // over the setup screen's own title
  ClearRows(st, 20, 21);
  ShowHelpFrom(st, "11", "12", 17);
  ShowMessage(st, msg::kQuickKeysToCome);
  SendMode mode = SendMode::PausedCopy;
  SendMorseText(st, fileText, mode);
  ShowScoreSummary(st, st.CorrectCount, st.WrongCount, st.RepeatCount);
}

// One pass of the feature; true when the learner asks for another.
bool PracticeOnce(ProgramState& st) {
  const bool listen = st.FilePracticeMode == FilePracticeMode::Listen;
  const std::string title =
      listen ? "+++++ LISTEN TO A FILE +++++" : "+++++ FILE PRACTICE SERVICE +++++";
  if (!ChooseFileToPlay(st, title, listen)) return false;
  std::string showText;
  if (!listen) {
    st.WriteAt(7, 10, "Display the text Yes / No?");
    ShowHint(st, hint::kYesForDisplay);
    showText = UpperCase(st.Pc().WaitKey());
    ClearRows(st, 7, 7);
  }
  std::string fileText;
  if (ReadFileText(st, showText == "Y", fileText)) {
    if (listen) {
      Listen(st, fileText);
    } else {
      Practise(st, title, fileText);
    }
  }
  ShowHintText(st, " Practice some more? Type <Y>es, any other key for File Menu.... ");
  return UpperCase(st.Pc().WaitKey()) == "Y";
}

}  // namespace

std::string PracticeTextOf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += UpperCase(line) + " ";
  if (!text.empty()) text.pop_back();
  return text;
}

void RunFilePractice(ProgramState& st) {
  while (PracticeOnce(st)) {
  }
  st.FilePracticeMode = FilePracticeMode::Practice;
}

}  // namespace keylark
