/*
 * Tests the result-file line and the two writes of a test. RecordLine and ParseRecord are checked
 * as a round trip and for dropped control bytes. SaveTestRecord and CompleteTestRecord run against
 * a Harness, whose typed keys and stored files stand in for the keyboard and disk.
 */
#include "services/test_record.h"

#include "scenarios/support.h"

namespace keylark {
namespace {

using testing::Harness;

TestRecord Sample() {
  TestRecord r;
  r.candidate = "Jo";
  r.protector = "Ann";
  r.date = "12-12-2026";
  r.time = "10:00:05";
  r.wordsPerMinute = 12;
  r.elapsedSeconds = 125.6F;
  // The comma stays inside the quotes, but the double quote is written as an apostrophe, so it
  // reads back as D'E.
  r.testText = "AB,C+ D\"E";
  // The CR survives because only the answer is quoted with its ENTER kept.
  r.answer = "AB\rC";
  return r;
}

TEST(TestRecordFile, OneLineOfEightFieldsAndBackAgain) {
  const std::string line = RecordLine(Sample());
  EXPECT_EQ(line,
            "\"Jo\",\"Ann\",\"12-12-2026\",\"10:00:05\",12,125.6,\"AB,C+ D'E\",\"AB\rC\"\r\n");
  TestRecord back;
  ParseRecord(line, back);
  EXPECT_EQ(back.candidate, "Jo");
  EXPECT_EQ(back.testText, "AB,C+ D'E");
  EXPECT_EQ(back.answer, "AB\rC");
  EXPECT_EQ(back.wordsPerMinute, 12);
  EXPECT_FLOAT_EQ(back.elapsedSeconds, 125.6F);
  TestRecord whole = Sample();
  whole.elapsedSeconds = 200;
  // "%.7g" prints a whole number with no decimal point: 200, not 200.0.
  EXPECT_NE(RecordLine(whole).find(",200,"), std::string::npos);
}

// Whatever came from the keyboard or another file, a result file holds text:
// only the ENTER an answer keeps is written of the control bytes.
TEST(TestRecordFile, NoControlByteIsWritten) {
  TestRecord r = Sample();
  // The escape and bell bytes are dropped, while the printable "[31m" after them is kept.
  r.candidate = "J\x1b[31mo\x07";
  // The CR in the date is dropped, since only the answer keeps ENTER.
  r.date = "12-12\r-2026";
  r.testText = "AB\x7f";
  r.answer = "A\x1b[<0;57;2MB\rC\x01\b";
  EXPECT_EQ(
      RecordLine(r),
      "\"J[31mo\",\"Ann\",\"12-12-2026\",\"10:00:05\",12,125.6,\"AB\",\"A[<0;57;2MB\rC\"\r\n");
}

TEST(SaveTestRecord, CapitalsDefaultsAndTakenNames) {
  Harness h;
  std::string name = "mine";
  TestRecord r;
  r.answer = "X";
  SaveTestRecord(h.st, name, r);
  EXPECT_EQ(name, "MINE.MRR");
  TestRecord back;
  ParseRecord(h.Read("MINE.MRR"), back);
  EXPECT_EQ(back.candidate, "Unknown");
  EXPECT_EQ(back.protector, "Unknown");
  EXPECT_EQ(back.testText, "Unknown");
  EXPECT_EQ(back.date, "12-12-2026");
  EXPECT_FLOAT_EQ(back.elapsedSeconds, 1);

  // A taken name asks for another; a bad one is asked again; Esc gives up.
  h.st.ExaminerName = "Ann";
  std::string again = "MINE.MRR";
  TestRecord second;
  // "a-b" is refused by CheckFileName, so MINE.MRR is kept and the prompt comes again.
  h.pc.Type("a-b{Enter}k other{Enter}");
  SaveTestRecord(h.st, again, second);
  EXPECT_EQ(again, "OTHER.MRR");
  TestRecord stored;
  ParseRecord(h.Read("OTHER.MRR"), stored);
  EXPECT_EQ(stored.protector, "Ann");
  std::string third = "mine";
  h.pc.Type("{Esc}");
  SaveTestRecord(h.st, third, second);
  EXPECT_EQ(third, "\x1b");

  // Four bytes is not more than 10, so the file counts as free and is overwritten without a
  // prompt.
  h.Put("SMALL.MRR", "tiny");
  std::string small = "small";
  SaveTestRecord(h.st, small, second);
  EXPECT_EQ(small, "SMALL.MRR");
  EXPECT_NE(h.Read("SMALL.MRR"), "tiny");

  std::string empty;
  // An empty name becomes ".MRR", and the save returns before anything is written.
  SaveTestRecord(h.st, empty, second);
  EXPECT_EQ(empty, ".MRR");
  EXPECT_FALSE(h.Exists(".MRR"));
}

TEST(CompleteTestRecord, SecondWriteAddsSpeedTimeAndText) {
  Harness h;
  h.st.SaveAnswer = "T1.MRR";
  TestRecord first;
  first.candidate = "Jo";
  first.answer = "ABCDE";
  SaveTestRecord(h.st, h.st.SaveAnswer, first);
  h.st.Settings.WordsPerMinute = 18;
  TestRecord done;
  // Speed comes from Settings, the time and text from the arguments. The candidate and answer are
  // kept from the file, and the answer is also copied to AnswerText.
  CompleteTestRecord(h.st, "ABCDE ", 42.5, done);
  TestRecord back;
  ParseRecord(h.Read("T1.MRR"), back);
  EXPECT_EQ(back.wordsPerMinute, 18);
  EXPECT_FLOAT_EQ(back.elapsedSeconds, 42.5F);
  EXPECT_EQ(back.testText, "ABCDE ");
  EXPECT_EQ(back.candidate, "Jo");
  EXPECT_EQ(h.st.AnswerText, "ABCDE");
}

}  // namespace
}  // namespace keylark
