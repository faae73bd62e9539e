#include "services/test_record.h"

#include <cstdio>

#include "platform/disk/files.h"
#include "platform/key_text.h"
#include "platform/platform_error.h"
#include "platform/upper_case.h"
#include "services/errors.h"
#include "services/file_choice.h"
#include "toolkit/input_field.h"

namespace keylark {
namespace {

// The layout has no escape for a double quote: the system's own form of the
// quotation mark (an apostrophe) stands in for it.
//
// No control byte is written: whatever came from the keyboard or another file,
// a result file carries text only, and the ENTER an answer may keep.
std::string Quoted(const std::string& s, bool keepEnter = false) {
  std::string out = "\"";
  for (const char c : s) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 32 || byte == 127) && !(keepEnter && c == '\r')) continue;
    out.push_back(c == '"' ? '\'' : c);
  }
  return out + "\"";
}

std::string RealText(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.7g", value);
  return buffer;
}

bool EndsWithMrr(const std::string& name) {
  return name.size() >= 4 && UpperCase(name.substr(name.size() - 4)) == ".MRR";
}

}  // namespace

std::string RecordLine(const TestRecord& r) {
  return Quoted(r.candidate) + "," + Quoted(r.protector) + "," + Quoted(r.date) + "," +
         Quoted(r.time) + "," + std::to_string(r.wordsPerMinute) + "," +
         RealText(r.elapsedSeconds) + "," + Quoted(r.testText) + "," + Quoted(r.answer, true) +
         "\r\n";
}

void ParseRecord(const std::string& text, TestRecord& r) {
  ItemReader reader(text);
  auto next = [&](std::string& field) {
    if (!reader.AtEnd()) field = reader.NextItem();
  };
  std::string wpm;
  std::string seconds;
  next(r.candidate);
  next(r.protector);
  next(r.date);
  next(r.time);
  next(wpm);
  next(seconds);
  next(r.testText);
  next(r.answer);
  try {
    if (!wpm.empty()) r.wordsPerMinute = std::stoi(wpm);
  } catch (const std::exception&) {
  }
  try {
    if (!seconds.empty()) r.elapsedSeconds = std::stof(seconds);
  } catch (const std::exception&) {
  }
}

bool SaveTestRecord(ProgramState& st, std::string& fileName, TestRecord& record) {
  for (;;) {
    if (!EndsWithMrr(fileName)) fileName = UpperCase(fileName) + ".MRR";
    if (fileName == ".MRR") return true;
    long long length = 0;
    bool exists = false;
    // A name that cannot even be looked at (a folder of that name) cannot be
    // written either: the error is reported once and the save fails.
    const bool looked = Guarded(st, [&] {
      exists = st.Files().Exists(fileName);
      if (exists) length = st.Files().Length(fileName);
    });
    st.ErrorClass = ErrorClass::None;
    if (!looked) return false;
    if (!exists || length <= 10) break;
    st.Colour(14, 11);
    st.WriteAt(12, 30, (fileName + " exists: new name please").substr(0, 51));
    std::string name = InputField(st.Ui(), "", 14, 24, kAnyCharacter, 8);
    if (name == key::kEscText) {
      fileName = name;
      return true;
    }
    // A name typed here is a file name like any other: it must pass the rules.
    CheckFileName(st, name);
    fileName = st.ErrorClass == ErrorClass::NameRejected ? fileName : name;
    st.ErrorClass = ErrorClass::None;
  }
  if (record.protector.empty()) {
    record.protector = st.ExaminerName.empty() ? "Unknown" : st.ExaminerName;
  }
  if (record.candidate.empty()) record.candidate = "Unknown";
  if (record.testText.empty()) record.testText = "Unknown";
  if (record.date.empty()) record.date = st.Pc().DateText();
  if (record.time.empty()) record.time = st.Pc().TimeText();
  if (record.elapsedSeconds == 0) record.elapsedSeconds = 1;
  const std::string line = RecordLine(record);
  return Guarded(st, [&] { st.Files().WriteWhole(fileName, line); });
}

bool LoadTestRecord(ProgramState& st, const std::string& fileName, TestRecord& record) {
  std::string text;
  if (!Guarded(st, [&] { text = st.Files().ReadAll(fileName, kResultFileLimit); })) return false;
  ParseRecord(text, record);
  return true;
}

void CompleteTestRecord(ProgramState& st, const std::string& sentText, double elapsedSeconds,
                        TestRecord& record) {
  const std::string& name = st.SaveAnswer;
  if (name.empty() || name == key::kEscText || !EndsWithMrr(name)) return;
  bool exists = false;
  Guarded(st, [&] { exists = st.Files().Exists(name); });
  st.ErrorClass = ErrorClass::None;
  if (!exists) return;
  TestRecord stored;
  if (!LoadTestRecord(st, name, stored)) {
    st.ErrorClass = ErrorClass::None;
    return;
  }
  st.CandidateName = stored.candidate;
  st.AnswerText = stored.answer;
  stored.wordsPerMinute = st.Settings.WordsPerMinute;
  stored.elapsedSeconds = static_cast<float>(elapsedSeconds);
  stored.testText = sentText;
  const std::string line = RecordLine(stored);
  Guarded(st, [&] { st.Files().WriteWhole(name, line); });
  record = stored;
}

}  // namespace keylark
