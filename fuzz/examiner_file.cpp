// MORSE.DAT, the examiner file: any bytes give names of at most 50 characters,
// password records that are read or refused (a record of the older layout,
// with the password itself, matches that password and no other), and a login
// that never opens the system without a password.
#include "examiner/examiner.h"
#include "fuzz/fuzz_support.h"

using namespace keylark;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(fuzz::Bytes(data, size));
  std::string lastName = "Ann";
  for (size_t at = 0; at < bytes.size(); at += kExaminerRecordBytes) {
    const std::string record = bytes.substr(at, kExaminerRecordBytes);
    const std::string name = RecordName(record);
    fuzz::Check(name.size() <= 50, "a record's name has at most 50 characters");
    if (record.size() == kExaminerRecordBytes) lastName = name;
    // The hash itself is left out: one costs a tenth of a second.
    const bool hashed = ReadStoredPassword(record).has_value();
    if (const auto older = OlderRecordPassword(record)) {
      fuzz::Check(!hashed, "a record holds a hash or an older password, never both");
      fuzz::Check(older->size() <= 8, "an older password has at most 8 characters");
      fuzz::Check(RecordPasswordMatches(record, *older), "an older record opens with its password");
      fuzz::Check(!RecordPasswordMatches(record, *older + "|"), "and with nothing longer");
      if (!older->empty()) {
        fuzz::Check(!RecordPasswordMatches(record, older->substr(1)), "nor anything shorter");
      }
    }
  }

  // The exam file login looks the examiner up; an empty password never opens.
  for (const std::string& name : {lastName, std::string("nobody of that name")}) {
    fuzz::Session s;
    s.Put(kExaminerFileName, bytes);
    s.st.ExaminerName = name;
    s.pc.Type("k");
    std::string password;
    ExaminerMode mode = ExaminerMode::ExamFileLogin;
    s.Run([&] { ExaminerControl(s.st, mode, s.st.SystemSecured, password); });
    fuzz::Check(s.st.SystemSecured == 0, "no password, no opening");
  }
  return 0;
}
