#include "exams/timed_run.h"

#include "file_service/editor.h"
#include "guidance/hints.h"
#include "morse/sender.h"
#include "platform/key_text.h"
#include "services/errors.h"
#include "services/review.h"
#include "services/test_record.h"

namespace keylark {
namespace {

// The answer is edited and may be saved; the result file the editor wrote is
// completed with the speed, the time and the text sent, and then reviewed.
void ReviewTakenTest(ProgramState& st, const std::string& text) {
  const double elapsed = st.LastTestSeconds;
  ShowHint(st, hint::kEditKeys);
  EditText(st, 6, 22, 10, 70, st.AnswerText, "");
  TestRecord record;
  record.candidate = st.CandidateName;
  record.protector = st.ExaminerName;
  record.wordsPerMinute = st.Settings.WordsPerMinute;
  record.elapsedSeconds = static_cast<float>(elapsed);
  record.testText = text;
  record.answer = st.AnswerText;
  CompleteTestRecord(st, text, elapsed, record);
  if (record.date.empty()) record.date = st.Pc().DateText();
  if (record.time.empty()) record.time = st.Pc().TimeText();
  // The review reads the result file back only when one was written.
  std::string fileName = st.SaveAnswer;
  bool saved = false;
  Guarded(st, [&] {
    saved = !fileName.empty() && fileName != key::kEscText && fileName != ".MRR" &&
            st.Files().Exists(fileName);
  });
  st.ErrorClass = ErrorClass::None;
  if (!saved) fileName.clear();
  ReviewTestResults(st, fileName, record);
  st.Screen().SetScrollRegion(3, 25);
}

}  // namespace

void RunTimedTest(ProgramState& st, const std::string& text, SendMode& mode) {
  SendMorseText(st, text, mode);
  if (mode == SendMode::Finished) ReviewTakenTest(st, text);
}

}  // namespace keylark
