// Result files (.MRR): any file reads as a record; written out and read again
// it stays the same (the written form is a fixed point) with no control byte
// but an answer's ENTER, and the results review and the exam file service
// show it with every field in its place.
#include "examiner/exam_files.h"
#include "fuzz/fuzz_support.h"
#include "services/review.h"
#include "services/test_record.h"

using namespace keylark;

namespace {

// The layout has no escape for a double quote: an apostrophe stands in. No
// control byte is written, but for the ENTER an answer keeps.
std::string AsWritten(const std::string& s, bool keepEnter = false) {
  std::string out;
  for (const char c : s) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 32 || byte == 127) && !(keepEnter && c == '\r')) continue;
    out.push_back(c == '"' ? '\'' : c);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(fuzz::Bytes(data, size));
  TestRecord first;
  ParseRecord(text, first);
  const std::string line = RecordLine(first);
  TestRecord second;
  ParseRecord(line, second);
  fuzz::Check(second.candidate == AsWritten(first.candidate) &&
                  second.protector == AsWritten(first.protector) &&
                  second.date == AsWritten(first.date) && second.time == AsWritten(first.time) &&
                  second.testText == AsWritten(first.testText) &&
                  second.answer == AsWritten(first.answer, true),
              "text fields survive writing and reading");
  fuzz::Check(second.wordsPerMinute == first.wordsPerMinute, "speed survives writing and reading");
  fuzz::Check(RecordLine(second) == line, "a written record reads back to the same line");

  fuzz::Session s;
  s.Put("RESULT.MRR", text);
  // Scroll both ways, open the score window, leave.
  s.pc.Type("{PgDn}{Down}{Down}{PgDn}{Up}{PgUp}r {Esc}");
  std::string fileName = "RESULT.MRR";
  TestRecord record;
  s.Run([&] { ReviewTestResults(s.st, fileName, record); });
  // However long or strange its fields, the header keeps its labels in place.
  fuzz::Check(s.pc.Text(6, 51, 7) == " Date: ", "the date's label stays in its place");
  fuzz::Check(s.pc.Text(7, 37, 20) == " Total Time (mm:ss):",
              "the time's label stays in its place");

  // The exam file service reads it too: chosen from the list, an empty
  // password, and the examiner is asked to open it; Esc leaves.
  fuzz::Session service;
  service.Put("RESULT.MRR", text);
  service.pc.Type("{Enter}{Enter}{Esc}{Esc}{Esc}");
  service.Run([&] { ExamFileService(service.st); });
  fuzz::Check(service.st.SystemSecured == 0, "no password, no opening");
  fuzz::Check(service.st.Settings.WordsPerMinute >= 5 && service.st.Settings.WordsPerMinute <= 40,
              "a speed taken from the file is in range");
  return 0;
}
