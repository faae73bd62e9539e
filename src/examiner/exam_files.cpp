#include "examiner/exam_files.h"

#include "core/frame.h"
#include "examiner/examiner.h"
#include "screen/input_field.h"
#include "screen/key_text.h"
#include "screen/upper_case.h"
#include "screen/window.h"
#include "services/file_choice.h"
#include "services/review.h"
#include "services/test_record.h"

namespace keylark {

void ExamFileService(ProgramState& st) {
  TextScreen& s = st.Screen();
  for (;;) {
    s.SetScrollRegion(3, 25);
    ClearRows(st, 3, 25);
    ShowTitleLine(st, "+++++ EXAM FILE SERVICE +++++", 1, 4);
    ChooseFile(st, FileListMode::ChooseResults);
    if (st.CurrentFileName == key::kEscText) {
      st.CurrentFileName.clear();
      break;
    }
    if (st.ErrorClass == ErrorClass::NameRejected) {
      st.ErrorClass = ErrorClass::None;
      continue;
    }
    TestRecord record;
    if (!LoadTestRecord(st, st.CurrentFileName, record)) {
      // A file that cannot be read is reported by the error handler; the
      // examiner is not asked for a password for it.
      st.ErrorClass = ErrorClass::None;
      continue;
    }
    st.CandidateName = record.candidate;
    st.ExaminerName = record.protector;
    if (record.wordsPerMinute >= 5 && record.wordsPerMinute <= 40) {
      st.Settings.SetWordsPerMinute(record.wordsPerMinute);
    }
    ClearRows(st, 5, 23);
    DrawDialog(s, {.top = 9, .left = 8, .bottom = 17, .right = 72}, " Examiner ");
    st.WriteAt(11, 21, ("File requested: " + st.CurrentFileName).substr(0, 51));
    st.WriteAt(12, 21, ("File protected by: " + st.ExaminerName).substr(0, 51));
    if (st.SystemSecured == 0) {
      st.WriteAt(14, 21, "Enter your password: ");
      std::string password = InputField(st.Ui(), kPasswordField, 0, 0, kAnyCharacter, 8);
      st.Colour(14, 3);
      ExaminerMode mode = ExaminerMode::ExamFileLogin;
      ExaminerControl(st, mode, st.SystemSecured, password);
    }
    if (st.SystemSecured != 0) {
      std::string fileName = st.CurrentFileName;
      ReviewTestResults(st, fileName, record);
      s.SetScrollRegion(3, 25);
      st.Normal();
      ClearRows(st, 5, 23);
      DrawDialog(s, {.top = 9, .left = 15, .bottom = 13, .right = 65}, " Examiner ");
      st.WriteAt(11, 17, "OPEN the system again? <Y>es_<N>o?");
      const std::string k = st.Pc().WaitKey();
      if (UpperCase(k) != "N") {
        st.SystemSecured = 0;
        st.SecurePassword.clear();
      }
      break;
    }
    st.Colour(14, 3);
    st.WriteAt(14, 21, "Examiner must open this File. <ESC> for Menu");
    const std::string k = st.Pc().WaitKey();
    st.Normal();
    if (k == key::kEscText) break;
  }
  s.SetScrollRegion(3, 23);
  st.Normal();
  ClearRows(st, 3, 23);
  s.SetScrollRegion(3, 25);
}

}  // namespace keylark
