// Examiners, their passwords in MORSE.DAT, and the system lock that keeps an
// unsupervised candidate inside a test.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "core/program_state.h"

namespace keylark {

inline constexpr const char* kExaminerFileName = "MORSE.DAT";
inline constexpr int kExaminerRecordBytes = 256;
// Four thousand examiners; a file any larger is not one the system wrote.
inline constexpr size_t kExaminerFileLimit = size_t{4096} * kExaminerRecordBytes;

// What ExaminerControl does: the three Examiner menu entries (their item
// numbers), the editor's check of the password that secured the system, and
// the exam file service's login.
enum class ExaminerMode : int {
  SetPassword = 1,
  SecureSystem = 2,
  OpenSystem = 3,
  CheckOpenPassword = 4,
  ExamFileLogin = 5,
};

// The three menu screens, the editor's opening check and the exam file login.
void ExaminerControl(ProgramState& st, ExaminerMode& mode, int& secured, std::string& password);

// One examiner record as stored: 256 bytes. The password is kept only as a
// salted Argon2id hash.
std::string MakeExaminerRecord(ProgramState& st, const std::string& name,
                               const std::string& password);
// The name a record holds (at most 50 characters), and whether the password
// is the one the record was made with. Records written before passwords were
// hashed keep the password itself, obscured like the name; they are still
// accepted, so that examiners enrolled then keep their way in.
std::string RecordName(const std::string& record);
bool RecordPasswordMatches(const std::string& record, const std::string& password);
// The password of such an older record (at most 8 characters before its end
// mark); nothing for a record that keeps a hash.
std::optional<std::string> OlderRecordPassword(const std::string& record);
// The salt and hash a record keeps for its password, when they can be read.
struct StoredPassword {
  std::array<unsigned char, 16> salt;
  std::array<unsigned char, 32> hash;
};
std::optional<StoredPassword> ReadStoredPassword(const std::string& record);

// The record the examiner file's text holds for `name` (names compare
// exactly), as the lookup finds it, if any.
std::optional<std::string> FindExaminerRecord(const std::string& examinerFile,
                                              const std::string& name);
// The exam file service's rule for opening a protected result file: a
// password, and the one the examiner's record was made with.
bool ExamFileLoginAccepts(const std::string& record, const std::string& password);

}  // namespace keylark
