/*
 * Keeps examiners in a file of fixed-size records and runs the screens that enrol an examiner,
 * secure or open the system, and log an examiner in to an exam file. Each record is a two-byte
 * length followed by 254 characters lowered by a fixed offset: random filler with the name from
 * position 82 up to a mark, then from position 182 a base64 salt and Argon2id hash up to another
 * mark. Lookups scan whole records in order by name, and a password must match the stored hash, or
 * the plain text that an older record holds. Securing keeps the password in SecurePassword, and
 * opening through the menu or the open-password check needs that same password.
 */
#include "examiner/examiner.h"

#include <sodium.h>

#include <stdexcept>

#include "core/frame.h"
#include "guidance/hints.h"
#include "platform/disk/files.h"
#include "platform/platform_error.h"
#include "platform/upper_case.h"
#include "services/errors.h"
#include "services/random_text.h"
#include "toolkit/input_field.h"

namespace keylark {
namespace {

// Names are obscured by a fixed lowering of every character code; passwords
// are never stored, only a salted hash, so the offset guards nothing secret.
constexpr int kObscureOffset = 23;
constexpr char kNameEnd = '~';
constexpr char kPasswordEnd = '|';
constexpr const char* kFillerPool =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz 0123456789 .,;:!?()[]{}<>=+-*/";
// The length of the obscured text; it is also written as each record's two-byte length prefix, so
// a record is this plus two bytes.
constexpr size_t kTextLength = 254;
constexpr size_t kNameStart = 81;       // 0-based position 82
constexpr size_t kNameWindow = 50;      // positions 82 to 131
constexpr size_t kPasswordStart = 181;  // 0-based position 182
constexpr size_t kOlderPasswordMost = 8;
constexpr size_t kSaltBytes = crypto_pwhash_SALTBYTES;
constexpr size_t kHashBytes = 32;

// sodium_init returns 1 when already started and 0 on first success, so every entry point can call
// this; only a failure throws.
void NeedSodium() {
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
}

std::string Filler(ProgramState& st) {
  std::string pool;
  while (pool.size() <= 256) pool += kFillerPool;
  return MakeRandomText(st, pool);
}

// The result leaves the 0-255 range, and converting it back to char wraps it modulo 256, so Reveal
// undoes Obscure for every byte.
char Obscure(char c) {
  return static_cast<char>(static_cast<unsigned char>(c) - kObscureOffset);
}
char Reveal(char c) {
  return static_cast<char>(static_cast<unsigned char>(c) + kObscureOffset);
}

// The encoded length libsodium reports counts the terminating NUL, which the resize drops; a
// 16-byte salt encodes to 22 characters and a 32-byte hash to 43.
std::string Base64(const unsigned char* data, size_t length) {
  std::string out(sodium_base64_encoded_len(length, sodium_base64_VARIANT_URLSAFE_NO_PADDING),
                  '\0');
  sodium_bin2base64(out.data(), out.size(), data, length, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
  out.resize(std::char_traits<char>::length(out.c_str()));
  return out;
}

bool Hash(const std::string& password, const unsigned char* salt, unsigned char* out) {
  return crypto_pwhash(out, kHashBytes, password.data(), password.size(), salt,
                       crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                       crypto_pwhash_ALG_ARGON2ID13) == 0;
}

// The stored text (positions 1 to 254) of a record, revealed.
std::string RevealedText(const std::string& record) {
  // Skips the two length bytes; callers first reject records shorter than kExaminerRecordBytes.
  std::string text = record.substr(2, kTextLength);
  for (auto& c : text) c = Reveal(c);
  return text;
}

// The examiner file's record of the examiner named in ExaminerName, if any.
struct FoundExaminer {
  bool found = false;
  std::string record;
};

// Looks the examiner up, creating an empty examiner file when there is none;
// says whether the name was found.
FoundExaminer FindExaminer(ProgramState& st, ExaminerMode mode) {
  FoundExaminer result;
  std::string data;
  Guarded(st, [&] {
    if (!st.Files().Exists(kExaminerFileName)) st.Files().WriteWhole(kExaminerFileName, "");
    data = st.Files().ReadAll(kExaminerFileName, kExaminerFileLimit);
  });
  // Any class the guarded step recorded is dropped here, and the names are searched in whatever
  // was read.
  st.ErrorClass = ErrorClass::None;
  if (auto record = FindExaminerRecord(data, st.ExaminerName)) {
    st.WriteAt(16, 10, "Name found on File.");
    result.found = true;
    result.record = std::move(*record);
  }
  // Only the secure and login modes report an unknown name and wait for a key.
  if (!result.found &&
      (mode == ExaminerMode::SecureSystem || mode == ExaminerMode::ExamFileLogin)) {
    st.WriteAt(16, 10, "Name not recognized: <ANY_KEY> to exit");
    st.Pc().WaitKey();
  }
  return result;
}

void AppendExaminer(ProgramState& st, const std::string& name, const std::string& password) {
  const std::string record = MakeExaminerRecord(st, name, password);
  Guarded(st, [&] {
    std::string data;
    if (st.Files().Exists(kExaminerFileName))
      data = st.Files().ReadAll(kExaminerFileName, kExaminerFileLimit);
    // A trailing partial record is dropped so the new one starts on a record boundary: bytes worth
    // 2.5 records keep 2.
    data.resize(data.size() / kExaminerRecordBytes * kExaminerRecordBytes);
    st.Files().WriteWhole(kExaminerFileName, data + record);
  });
}

std::string ReadPassword(ProgramState& st) {
  return InputField(st.Ui(), kPasswordField, 0, 0, kAnyCharacter, 8);
}

void WaitAnyKey(ProgramState& st) {
  st.Pc().WaitKey();
}

// What the lock means, and the examiner's name; false when none was given.
bool AskExaminerName(ProgramState& st) {
  st.WriteAt(6, 8, "System SECURED is required for unmonitored tests and for reviewing past");
  st.WriteAt(7, 5, "test results. The Candidate will press <ENTER> to commence, and thereafter");
  st.WriteAt(8, 5, "will be prevented from ANY computer operation except entering and editing");
  st.WriteAt(9, 5, "his/her answers. The Examiner will then have to OPEN the system.");
  st.WriteAt(12, 5, "PASSWORDS: may be any combination of max 8 upper/lower alpha-numerics.");
  st.WriteAt(15, 10, "Your (Examiner's) name: ");
  st.Screen().ShowCursor(true);
  st.ExaminerName = st.Pc().ReadLine(true);
  st.Screen().ShowCursor(false);
  return !st.ExaminerName.empty();
}

// Reads the password: a known examiner's must match the record, a new
// examiner's is typed twice. False, after saying so, when it is wrong.
bool ReadRightPassword(ProgramState& st, const FoundExaminer& examiner, std::string& password) {
  st.WriteAt(17, 19, "Your Password: ");
  password = ReadPassword(st);
  std::string second;
  // A new examiner has no record to check against, so the two entries must agree instead.
  if (!examiner.found) {
    st.WriteAt(18, 11, "Confirm your Password: ");
    second = ReadPassword(st);
  }
  const bool right =
      examiner.found ? RecordPasswordMatches(examiner.record, password) : password == second;
  st.Normal();
  if (!right) {
    // Clears the name-found line and the prompts so the retry in MenuScreens starts on blank rows.
    ClearRows(st, 16, 18);
    st.WriteAt(20, 10, "Wrong. Try again, please.");
  }
  return right;
}

// Any key but N secures the system with the examiner's password.
void OfferToSecure(ProgramState& st, int& secured, const std::string& password) {
  ClearRows(st, 12, 23);
  st.WriteAt(12, 8, "Examiner: after you SECURE the system, you must set up the test to the");
  st.WriteAt(13, 5, "point where 'Notice to Candidate' appears. All system operations are still");
  st.WriteAt(14, 5, "avilable to you now. The Candidate will be 'stuck' in the test until you");
  st.WriteAt(15, 5, "OPEN the system for answers, score, printout etc.");
  st.WriteAt(17, 10, "SECURE the system now? <Y>es_<N>o?");
  if (UpperCase(st.Pc().WaitKey()) == "N") return;
  // -1 marks the system secured; the password kept here is the one OfferToOpen and the
  // open-password check compare against.
  secured = -1;
  st.SecurePassword = password;
}

// Only the password that secured the system opens it, and only on Y.
void OfferToOpen(ProgramState& st, int& secured, const std::string& password) {
  // The password has already matched the examiner's record; this also requires it to be the one
  // that secured the system.
  if (password != st.SecurePassword) {
    ClearRows(st, 3, 23);
    st.WriteAt(6, 10, "THIS Password was not used to SECURE: <ANY_KEY> to exit.");
    WaitAnyKey(st);
    return;
  }
  ClearRows(st, 12, 23);
  st.WriteAt(12, 10, "Examiner: after you OPEN, the system becomes totally");
  st.WriteAt(13, 10, "available to all users. OPEN now? <Y>es_<N>o?");
  if (UpperCase(st.Pc().WaitKey()) != "Y") return;
  secured = 0;
  st.SecurePassword.clear();
}

void MenuScreens(ProgramState& st, ExaminerMode mode, int& secured, std::string& password) {
  // Indexed by the mode's numeric value, so only modes 0 to 3 are in range here.
  static const char* kTitles[4] = {"", "+++++ Set Password +++++", "+++++ Secure the System +++++",
                                   "+++++ Open the System +++++"};
  ClearRows(st, 3, 23);
  ShowTitleLine(st, kTitles[static_cast<int>(mode)], 1, 4);
  if (mode == ExaminerMode::OpenSystem && secured == 0) {
    st.WriteAt(6, 10, "System NOT secured: <ANY_KEY> to exit.");
    WaitAnyKey(st);
    return;
  }
  if (mode == ExaminerMode::SecureSystem && secured != 0) {
    st.WriteAt(6, 10, "System ALREADY secured: <ANY_KEY> to exit.");
    WaitAnyKey(st);
    return;
  }
  if (!AskExaminerName(st)) return;
  FoundExaminer examiner;
  // Repeats until the password is right, rereading the examiner file each time; it is left early
  // only for an unknown name while securing or a declined set-password check.
  for (;;) {
    examiner = FindExaminer(st, mode);
    if (!examiner.found && mode == ExaminerMode::SecureSystem) return;
    if (examiner.found && mode == ExaminerMode::SetPassword) {
      st.Write(" Check your Password? <Y>es_<N>o?");
      if (UpperCase(st.Pc().WaitKey()) != "Y") return;
    }
    if (ReadRightPassword(st, examiner, password)) break;
  }
  if (examiner.found && mode == ExaminerMode::OpenSystem) {
    OfferToOpen(st, secured, password);
  } else if (examiner.found) {
    OfferToSecure(st, secured, password);
  } else {
    AppendExaminer(st, st.ExaminerName, password);
  }
}

}  // namespace

// For a 3-character name: the name fills positions 82-84 and its mark 85; cutting to 181
// characters puts the 22-character salt at 0-based 181, then the 43-character hash and the mark at
// 246, and the filler tail pads the text to 254.
std::string MakeExaminerRecord(ProgramState& st, const std::string& name,
                               const std::string& password) {
  NeedSodium();
  const std::string filler = Filler(st);
  std::string text = filler.substr(0, kNameStart) + name + kNameEnd + filler.substr(kNameStart);
  text.resize(kPasswordStart);
  unsigned char salt[kSaltBytes];
  randombytes_buf(salt, sizeof salt);
  unsigned char hash[kHashBytes];
  if (!Hash(password, salt, hash)) throw std::runtime_error("not enough memory to hash a password");
  text += Base64(salt, sizeof salt) + Base64(hash, sizeof hash) + kPasswordEnd;
  text += filler.substr(filler.size() - 74);
  text.resize(kTextLength);
  for (auto& c : text) c = Obscure(c);
  std::string record;
  record.push_back(static_cast<char>(kTextLength & 0xFF));
  record.push_back(static_cast<char>(kTextLength >> 8));
  return record + text;
}

std::string RecordName(const std::string& record) {
  if (record.size() < kExaminerRecordBytes) return {};
  const std::string text = RevealedText(record);
  std::string name;
  // Reads at most 50 characters from position 82 and stops at the mark; a name with no mark in
  // that window comes back as its first 50 characters.
  for (size_t i = kNameStart; i < kNameStart + kNameWindow; ++i) {
    if (text[i] == kNameEnd) break;
    name.push_back(text[i]);
  }
  return name;
}

std::optional<StoredPassword> ReadStoredPassword(const std::string& record) {
  static_assert(sizeof StoredPassword::salt == kSaltBytes &&
                sizeof StoredPassword::hash == kHashBytes);
  if (record.size() < kExaminerRecordBytes) return std::nullopt;
  NeedSodium();
  const std::string text = RevealedText(record);
  const size_t end = text.find(kPasswordEnd, kPasswordStart);
  if (end == std::string::npos) return std::nullopt;
  const std::string stored = text.substr(kPasswordStart, end - kPasswordStart);
  StoredPassword out;
  size_t length = 0;
  // The encoded length counts the NUL, so one less gives the 22 salt characters; the rest up to
  // the mark is the hash.
  std::string encodedSalt = stored.substr(
      0, sodium_base64_encoded_len(kSaltBytes, sodium_base64_VARIANT_URLSAFE_NO_PADDING) - 1);
  std::string encodedHash = stored.substr(encodedSalt.size());
  // Each part must decode to exactly its byte count; with no characters to ignore and no end
  // pointer, any stray character fails the decode.
  if (sodium_base642bin(out.salt.data(), kSaltBytes, encodedSalt.data(), encodedSalt.size(),
                        nullptr, &length, nullptr, sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0 ||
      length != kSaltBytes) {
    return std::nullopt;
  }
  if (sodium_base642bin(out.hash.data(), kHashBytes, encodedHash.data(), encodedHash.size(),
                        nullptr, &length, nullptr, sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0 ||
      length != kHashBytes) {
    return std::nullopt;
  }
  return out;
}

std::optional<std::string> OlderRecordPassword(const std::string& record) {
  if (record.size() < kExaminerRecordBytes) return std::nullopt;
  // A hash is far longer than eight characters, and its letters never
  // include the end mark: no record that keeps one is taken for an older one.
  const std::string text = RevealedText(record);
  const size_t end = text.find(kPasswordEnd, kPasswordStart);
  // For example, "abc|" at position 182 gives a 3-character older password, and a mark right at
  // the start gives an empty one.
  if (end == std::string::npos || end - kPasswordStart > kOlderPasswordMost) return std::nullopt;
  return text.substr(kPasswordStart, end - kPasswordStart);
}

bool RecordPasswordMatches(const std::string& record, const std::string& password) {
  // sodium_memcmp compares a fixed count, so the lengths are checked first; it takes the same time
  // wherever the bytes differ.
  if (const auto older = OlderRecordPassword(record)) {
    NeedSodium();
    return older->size() == password.size() &&
           sodium_memcmp(older->data(), password.data(), password.size()) == 0;
  }
  const auto stored = ReadStoredPassword(record);
  if (!stored) return false;
  unsigned char hash[kHashBytes];
  // The typed password is hashed with the stored salt and the two hashes are compared; a hashing
  // failure counts as no match.
  if (!Hash(password, stored->salt.data(), hash)) return false;
  return sodium_memcmp(hash, stored->hash.data(), kHashBytes) == 0;
}

std::optional<std::string> FindExaminerRecord(const std::string& examinerFile,
                                              const std::string& name) {
  // Only whole records are read, so bytes after the last full record are ignored, and the first
  // record whose name matches exactly wins.
  const size_t records = examinerFile.size() / kExaminerRecordBytes;
  for (size_t i = 0; i < records; ++i) {
    std::string record = examinerFile.substr(i * kExaminerRecordBytes, kExaminerRecordBytes);
    if (RecordName(record) == name) return record;
  }
  return std::nullopt;
}

bool ExamFileLoginAccepts(const std::string& record, const std::string& password) {
  // An empty entry is refused before matching, since an older record with nothing before its mark
  // would match it.
  return !password.empty() && RecordPasswordMatches(record, password);
}

void ExaminerControl(ProgramState& st, ExaminerMode& mode, int& secured, std::string& password) {
  switch (mode) {
    case ExaminerMode::SetPassword:
    case ExaminerMode::SecureSystem:
    case ExaminerMode::OpenSystem:
      MenuScreens(st, mode, secured, password);
      break;
    case ExaminerMode::CheckOpenPassword:
      // An open system keeps no password: the next lock is set afresh.
      if (password == st.SecurePassword) {
        secured = 0;
        st.SecurePassword.clear();
      }
      break;
    case ExaminerMode::ExamFileLogin: {
      const FoundExaminer found = FindExaminer(st, mode);
      // Success secures the system with this password, which lets the exam file service go on to
      // its review; failure sets the flag to 0.
      if (found.found && ExamFileLoginAccepts(found.record, password)) {
        secured = -1;
        st.SecurePassword = password;
      } else {
        secured = 0;
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace keylark
