#include "exams/timed_run.h"

#include <cstdio>
#include <exception>

#include "file_service/editor.h"
#include "guidance/hints.h"
#include "morse/alphabet.h"
#include "morse/sender.h"
#include "platform/key_text.h"
#include "platform/platform_error.h"
#include "services/errors.h"
#include "services/review.h"
#include "services/test_record.h"

namespace keylark {
namespace {

// The answers as they stand, with what the test knows of itself: the record a
// test cut short leaves, in the journal or in a result file.
TestRecord RecordSoFar(ProgramState& st, const std::string& text) {
  TestRecord r;
  r.candidate = st.CandidateName.empty() ? "Unknown" : st.CandidateName;
  r.protector = st.ExaminerName.empty() ? "Unknown" : st.ExaminerName;
  r.date = st.Pc().DateText();
  r.time = st.Pc().TimeText();
  r.wordsPerMinute = st.Settings.WordsPerMinute;
  double elapsed = st.LastTestSeconds;
  if (!st.TestSendingDone) {
    elapsed = st.Pc().SecondsSinceMidnight() - st.TestStartedAt;
    if (elapsed < 0) elapsed += 86400;  // over midnight
  }
  r.elapsedSeconds = elapsed > 0 ? static_cast<float>(elapsed) : 1.0F;
  r.testText = text.empty() ? "Unknown" : text;
  r.answer = st.AnswerText;
  // Backspaces typed during the sending are applied, as the test would have.
  CleanTypedText(r.answer);
  return r;
}

// Keeps the journal from the candidate's start until the answers reach their
// result file (or the candidate declines to save them). Written on the
// program's thread between keys and tones; a failure to write it is no reason
// to disturb the test, so it is not reported.
class TestJournal {
 public:
  TestJournal(ProgramState& st, const std::string& text) : st_(st), text_(text) {
    st_.TestStartedAt = -1;
    st_.Pc().SetTicker([this] { Tick(); });
  }
  // Any other way out leaves the journal as it is: nothing is lost.
  ~TestJournal() {
    st_.Pc().SetTicker(nullptr);
    st_.TestStartedAt = -1;
  }
  TestJournal(const TestJournal&) = delete;
  TestJournal& operator=(const TestJournal&) = delete;

  bool Started() const { return st_.TestStartedAt >= 0; }

  // The test has reached its end: the journal goes.
  void Close() {
    st_.Pc().SetTicker(nullptr);
    st_.TestStartedAt = -1;
    if (!written_) return;
    try {
      st_.Files().Delete(kTestJournalName);
    } catch (const std::exception&) {
    }
    written_ = false;
  }

  // Writes the answers so far as a result file; its name, or "" when it could
  // not be written.
  std::string Rescue() {
    const std::string line = RecordLine(RecordSoFar(st_, text_));
    try {
      std::string name = FreeResultName(st_.Files());
      if (name.empty()) return {};
      st_.Files().WriteWhole(name, line);
      Close();
      return name;
    } catch (const std::exception&) {
      return {};
    }
  }

 private:
  // Written when the answers have changed, at most once in kJournalSeconds
  // (a folder that refuses the write is not asked more often either).
  void Tick() {
    if (!Started()) return;
    if (written_ && st_.AnswerText == lastAnswer_) return;
    const double now = st_.Pc().SecondsSinceMidnight();
    const double since = now - lastTry_;
    if (tried_ && since >= 0 && since < kJournalSeconds) return;
    tried_ = true;
    lastTry_ = now;
    try {
      st_.Files().WriteWhole(kTestJournalName, RecordLine(RecordSoFar(st_, text_)));
      written_ = true;
      lastAnswer_ = st_.AnswerText;
    } catch (const std::exception&) {
    }
  }

  ProgramState& st_;
  const std::string& text_;
  bool written_ = false;
  bool tried_ = false;
  std::string lastAnswer_;
  double lastTry_ = 0;
};

// The answer is edited and may be saved; the result file the editor wrote is
// completed with the speed, the time and the text sent, and then reviewed.
void ReviewTakenTest(ProgramState& st, const std::string& text, TestJournal& journal) {
  const double elapsed = st.LastTestSeconds;
  ShowHint(st, hint::kEditKeys);
  EditText(st, 6, 22, 10, 70, st.AnswerText, "");
  // Saved or declined: the candidate has decided what becomes of the answers.
  journal.Close();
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

std::string KeptMessage(const std::string& name) {
  return name.empty() ? "the answers of the test under way could not be kept"
                      : "the answers of the test under way are kept in " + name;
}

}  // namespace

void RunTimedTest(ProgramState& st, const std::string& text, SendMode& mode) {
  // A journal a killed test left is kept before this test's takes its place.
  RecoverTestJournal(st.Files());
  TestJournal journal(st, text);
  try {
    SendMorseText(st, text, mode);
    if (mode == SendMode::Finished) {
      ReviewTakenTest(st, text, journal);
    } else {
      journal.Close();
    }
  } catch (const EndProgram& end) {
    if (!journal.Started()) throw;
    const std::string kept = KeptMessage(journal.Rescue());
    throw EndProgram(end.Code(), end.Reason().empty() ? kept : end.Reason() + "; " + kept);
  }
}

std::string FreeResultName(FileSystem& files) {
  for (int n = 1; n <= 9999; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "TEST%04d.MRR", n);
    if (!files.Exists(name)) return name;
  }
  return {};
}

std::string RecoverTestJournal(FileSystem& files) {
  try {
    if (!files.Exists(kTestJournalName)) return {};
    const std::string line = files.ReadAll(kTestJournalName);
    std::string name = FreeResultName(files);
    if (name.empty()) return {};
    files.WriteWhole(name, line);
    files.Delete(kTestJournalName);
    return name;
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace keylark
