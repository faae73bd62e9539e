#include "examiner/exam_files.h"

#include "core/frame.h"
#include "examiner/examiner.h"
#include "platform/key_text.h"
#include "platform/upper_case.h"
#include "services/file_choice.h"
#include "services/review.h"
#include "services/test_record.h"
#include "toolkit/input_field.h"
#include "toolkit/window.h"

namespace keylark {

namespace {

enum class Step { Next, Done };

// Chooses a result file and reads it; Done on Esc, Next when the chooser is
// to come back (a rejected name, or a file that cannot be read: the error
// handler has said why, and no password is asked for it).
Step ChooseResultFile(ProgramState& st, TestRecord& record, bool& chosen) {
  chosen = false;
  st.Screen().SetScrollRegion(3, 25);
  ClearRows(st, 3, 25);
  ShowTitleLine(st, "+++++ EXAM FILE SERVICE +++++", 1, 4);
  ChooseFile(st, FileListMode::ChooseResults);
  if (st.CurrentFileName == key::kEscText) {
    st.CurrentFileName.clear();
    return Step::Done;
  }
  if (st.ErrorClass == ErrorClass::NameRejected) {
    st.ErrorClass = ErrorClass::None;
    return Step::Next;
  }
  if (!LoadTestRecord(st, st.CurrentFileName, record)) {
    st.ErrorClass = ErrorClass::None;
    return Step::Next;
  }
  chosen = true;
  return Step::Next;
}

// The examiner who protected the file logs in with the password, unless the
// system is secured already.
void LogIn(ProgramState& st) {
  ClearRows(st, 5, 23);
  DrawDialog(st.Screen(), {.top = 9, .left = 8, .bottom = 17, .right = 72}, " Examiner ");
  st.WriteAt(11, 21, ("File requested: " + st.CurrentFileName).substr(0, 51));
  st.WriteAt(12, 21, ("File protected by: " + st.ExaminerName).substr(0, 51));
  if (st.SystemSecured != 0) return;
  st.WriteAt(14, 21, "Enter your password: ");
  std::string password = InputField(st.Ui(), kPasswordField, 0, 0, kAnyCharacter, 8);
  st.Colour(14, 3);
  ExaminerMode mode = ExaminerMode::ExamFileLogin;
  ExaminerControl(st, mode, st.SystemSecured, password);
}

// The review of the opened file, then any key but N opens the system.
void ReviewAndOffer(ProgramState& st, TestRecord& record) {
  std::string fileName = st.CurrentFileName;
  ReviewTestResults(st, fileName, record);
  st.Screen().SetScrollRegion(3, 25);
  st.Normal();
  ClearRows(st, 5, 23);
  DrawDialog(st.Screen(), {.top = 9, .left = 15, .bottom = 13, .right = 65}, " Examiner ");
  st.WriteAt(11, 17, "OPEN the system again? <Y>es_<N>o?");
  if (UpperCase(st.Pc().WaitKey()) != "N") {
    st.SystemSecured = 0;
    st.SecurePassword.clear();
  }
}

// One result file; Done when the service ends.
Step OpenOneFile(ProgramState& st) {
  TestRecord record;
  bool chosen = false;
  if (ChooseResultFile(st, record, chosen) == Step::Done) return Step::Done;
  if (!chosen) return Step::Next;
  // A candidate's name is 30 characters at most wherever it is shown later.
  st.CandidateName = record.candidate.substr(0, 30);
  st.ExaminerName = record.protector;
  if (record.wordsPerMinute >= 5 && record.wordsPerMinute <= 40) {
    st.Settings.SetWordsPerMinute(record.wordsPerMinute);
  }
  LogIn(st);
  if (st.SystemSecured != 0) {
    ReviewAndOffer(st, record);
    return Step::Done;
  }
  st.Colour(14, 3);
  st.WriteAt(14, 21, "Examiner must open this File. <ESC> for Menu");
  const std::string k = st.Pc().WaitKey();
  st.Normal();
  return k == key::kEscText ? Step::Done : Step::Next;
}

}  // namespace

void ExamFileService(ProgramState& st) {
  while (OpenOneFile(st) == Step::Next) {
  }
  TextScreen& s = st.Screen();
  s.SetScrollRegion(3, 23);
  st.Normal();
  ClearRows(st, 3, 23);
  s.SetScrollRegion(3, 25);
}

}  // namespace keylark
