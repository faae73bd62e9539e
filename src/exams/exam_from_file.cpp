/*
 * Runs a timed exam on the text of a practice file the candidate chooses. ReadExam brings the file
 * chooser back until a name is accepted, and returns false on Esc or on a file that cannot be
 * read; otherwise it joins the file's lines with single blanks, capitalises them and normalises
 * them. RunExamFromFile switches the video flag off and offers setting changes and inserted
 * spaces. It then repeats the timed test while the candidate answers Y, and restores the video
 * flag before returning.
 */
#include "core/frame.h"
#include "exams/exams.h"
#include "exams/timed_run.h"
#include "guidance/help.h"
#include "guidance/hints.h"
#include "guidance/messages.h"
#include "morse/alphabet.h"
#include "platform/disk/files.h"
#include "platform/key_text.h"
#include "platform/upper_case.h"
#include "services/errors.h"
#include "services/file_choice.h"
#include "settings/setup.h"

namespace keylark {
namespace {

// Chooses the file and reads its text; false when the candidate left or the
// file could not be read.
bool ReadExam(ProgramState& st, std::string& examText) {
  for (;;) {
    ClearRows(st, 3, 25);
    ShowTitleLine(st, "+++++ EXAMS FROM FILES +++++", 1, 4);
    ChooseFile(st, FileListMode::ChoosePractice);
    // Esc or an empty name from the chooser means the candidate left, so no file is read.
    if (st.CurrentFileName == key::kEscText || st.CurrentFileName.empty()) return false;
    ClearRows(st, 7, 23);
    // A name the chooser's checks turned down brings the chooser back instead of ending the exam.
    if (st.ErrorClass == ErrorClass::NameRejected) {
      st.ErrorClass = ErrorClass::None;
      continue;
    }
    std::vector<std::string> lines;
    if (!Guarded(st,
                 [&] { lines = st.Files().ReadLines(st.CurrentFileName, kPracticeFileLimit); })) {
      st.ErrorClass = ErrorClass::None;
      // A failure the handler has shown is not named a second time.
      if (FailureShown(st)) return false;
      ClearRows(st, 8, 8);
      // Cut to 71 characters so that a long name stays on its row, e.g. "NONE.MOR not found."
      st.WriteAt(8, 10, (st.CurrentFileName + " not found.").substr(0, 71));
      ShowMessage(st, msg::kPressAnyKey);
      return false;
    }
    // Each line is followed by one blank and the last blank is dropped: "one", "two", "three" give
    // "one two three", 13 characters.
    for (const auto& line : lines) examText += line + " ";
    if (!examText.empty()) examText.pop_back();
    ClearRows(st, 7, 8);
    st.WriteAt(22, 10, st.CurrentFileName);
    examText = UpperCase(examText);
    // NormaliseText leaves its result in st.NormalisedText, which is copied back as the exam text.
    NormaliseText(st, examText);
    examText = st.NormalisedText;
    return true;
  }
}

}  // namespace

void RunExamFromFile(ProgramState& st) {
  Settings& s = st.Settings;
  // Saved so that the flag can be put back after the tests, which run with video off.
  const int videoFlag = s.VideoFlag;
  s.VideoFlag = 0;
  s.VideoText = "OFF";
  st.CurrentFileName.clear();
  std::string examText;
  if (ReadExam(st, examText)) {
    OfferChanges(
        st,
        [&] {
          ClearRows(st, 7, 8);
          st.WriteAt(6, 21, SettingsLine(st.Settings));
          st.WriteAt(22, 10, "File:- " + st.CurrentFileName);
          ShowHelpFrom(st, "5", "6", 8);
        },
        [&] { ClearRows(st, 3, 25); });
    ClearRows(st, 7, 21);
    st.WriteAt(8, 10, "<I>nsert Spaces? Press <I>");
    if (AskInsertSpaces(st, examText) == "I") {
      ClearRows(st, 7, 7);
      st.WriteAt(6, 17, SettingsLine(st.Settings, " + spaces: Tone = "));
    }
    ClearRows(st, 7, 20);
    for (;;) {
      st.WriteAt(22, 10, "File:- " + st.CurrentFileName);
      // Reset on each round because RunTimedTest takes the mode by reference and may leave it
      // changed, e.g. Finished.
      SendMode mode = SendMode::TestCopy;
      RunTimedTest(st, examText, mode);
      st.Screen().SetScrollRegion(3, 25);
      st.Normal();
      ClearRows(st, 5, 23);
      ShowHintText(st, " <Y>es to do the test again; <ANY_OTHER_KEY> for the Menu ");
      std::string k;
      // Space keys are passed over; any key but Y returns to the menu.
      do {
        k = UpperCase(st.Pc().WaitKey());
      } while (k == " ");
      if (k != "Y") break;
    }
  }
  // Only a saved flag of 1 gets its text back as "ON "; any other value leaves the text "OFF".
  s.VideoFlag = videoFlag;
  if (videoFlag == 1) s.VideoText = "ON ";
}

}  // namespace keylark
