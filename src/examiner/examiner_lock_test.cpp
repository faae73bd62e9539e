// The examiner lock, path by path: every way through the three Examiner
// screens, the editor's opening check and the exam file login, and whether the
// system ends secured or open after each. A candidate left in a system that
// opens on the wrong key, or an examiner locked out by one, is the cost.
#include "examiner/exam_files.h"
#include "examiner/examiner.h"
#include "scenarios/support.h"
#include "services/test_record.h"

namespace keylark {
namespace {

using testing::Harness;

// Ann is on file with the password "pw1"; Bob with "pw2". The file is made
// once: every record costs a deliberately slow password hash.
void EnrolAnnAndBob(Harness& h) {
  // Built once per process by the lambda, on a separate Harness so that making the records touches
  // none of the caller's state. Each call then puts the same two 256-byte records, 512 bytes in
  // all, into the caller's files, so every case starts from exactly two examiners.
  static const std::string file = [] {
    Harness maker;
    return MakeExaminerRecord(maker.st, "Ann", "pw1") + MakeExaminerRecord(maker.st, "Bob", "pw2");
  }();
  h.Put(kExaminerFileName, file);
}

// Integer division by the record size: 512 bytes gives 2 and 768 gives 3, and a length that is not
// a multiple of 256 rounds down.
long long Records(Harness& h) {
  return h.pc.Files().Length(kExaminerFileName) / kExaminerRecordBytes;
}

// The three lock states a case starts from or ends in; ByAnn and ByBob mean secured with that
// examiner's password.
enum class Lock { Open, ByAnn, ByBob };

// One scripted run of a screen: its mode, lock and keys, then the lock and record count it must
// leave. A row of 0 skips the screen check, otherwise `line` must read from row and column for its
// own length.
struct Path {
  const char* what;
  ExaminerMode mode;
  Lock before;
  const char* keys;
  Lock after;
  long long records;  // in MORSE.DAT afterwards
  int row = 0;        // a line the screen must show (0: none checked)
  int column = 0;
  const char* line = "";
};

// Sets the state directly instead of going through the screens: SystemSecured is -1 when secured
// and 0 when open, and SecurePassword holds the securing examiner's password, or is empty when
// open.
void Secure(Harness& h, Lock lock) {
  h.st.SystemSecured = lock == Lock::Open ? 0 : -1;
  h.st.SecurePassword = lock == Lock::ByAnn ? "pw1" : lock == Lock::ByBob ? "pw2" : "";
}

// Both fields are checked, so a run that changes the flag but leaves a stale SecurePassword, or
// the other way round, fails.
void ExpectLock(Harness& h, Lock lock) {
  EXPECT_EQ(h.st.SystemSecured, lock == Lock::Open ? 0 : -1);
  EXPECT_EQ(h.st.SecurePassword, lock == Lock::ByAnn ? "pw1" : lock == Lock::ByBob ? "pw2" : "");
}

constexpr auto kSet = ExaminerMode::SetPassword;
constexpr auto kSecure = ExaminerMode::SecureSystem;
constexpr auto kOpen = ExaminerMode::OpenSystem;

// Each path runs to its end on exactly these keys: a screen that asked for
// one key more, or one fewer, fails the case too.
const Path kMenuPaths[] = {
    // Set Password
    {"no name", kSet, Lock::Open, "{Enter}", Lock::Open, 2},
    {"known name, Y checks", kSet, Lock::Open, "Ann{Enter}Ypw1{Enter}y", Lock::ByAnn, 2, 17, 10,
     "SECURE the system now? <Y>es_<N>o?"},
    {"known name, y checks", kSet, Lock::Open, "Ann{Enter}ypw1{Enter}Y", Lock::ByAnn, 2},
    {"known name, N ends", kSet, Lock::Open, "Ann{Enter}N", Lock::Open, 2, 16, 10,
     "Name found on File. Check your Password? <Y>es_<N>o?"},
    {"known name, n ends", kSet, Lock::Open, "Ann{Enter}n", Lock::Open, 2},
    {"known name, another key ends", kSet, Lock::Open, "Ann{Enter}x", Lock::Open, 2},
    {"known name, Enter ends", kSet, Lock::Open, "Ann{Enter}{Enter}", Lock::Open, 2},
    {"known name, wrong then N", kSet, Lock::Open, "Ann{Enter}ybad{Enter}n", Lock::Open, 2, 20, 10,
     "Wrong. Try again, please."},
    {"known name, empty password is wrong", kSet, Lock::Open, "Ann{Enter}y{Enter}n", Lock::Open, 2,
     20, 10, "Wrong. Try again, please."},
    {"known name, other examiner's password is wrong", kSet, Lock::Open,
     "Ann{Enter}ypw2{Enter}ypw1{Enter}n", Lock::Open, 2},
    {"known name, secure: N keeps it open", kSet, Lock::Open, "Ann{Enter}ypw1{Enter}N", Lock::Open,
     2},
    {"known name, secure: n keeps it open", kSet, Lock::Open, "Ann{Enter}ypw1{Enter}n", Lock::Open,
     2},
    {"known name, secure: another key secures", kSet, Lock::Open, "Ann{Enter}ypw1{Enter}x",
     Lock::ByAnn, 2},
    {"new name enrols", kSet, Lock::Open, "Cy{Enter}p3{Enter}p3{Enter}", Lock::Open, 3},
    {"new name, confirmation differs", kSet, Lock::Open,
     "Cy{Enter}p3{Enter}p4{Enter}p3{Enter}p3{Enter}", Lock::Open, 3, 20, 10,
     "Wrong. Try again, please."},
    {"names are compared exactly", kSet, Lock::Open, "ann{Enter}p{Enter}p{Enter}", Lock::Open, 3},
    {"new name while secured leaves it secured", kSet, Lock::ByAnn, "Cy{Enter}p3{Enter}p3{Enter}",
     Lock::ByAnn, 3},
    // Secure system
    {"already secured", kSecure, Lock::ByAnn, "x", Lock::ByAnn, 2, 6, 10,
     "System ALREADY secured: <ANY_KEY> to exit."},
    {"no name", kSecure, Lock::Open, "{Enter}", Lock::Open, 2},
    {"unknown name", kSecure, Lock::Open, "Cy{Enter}x", Lock::Open, 2, 16, 10,
     "Name not recognized: <ANY_KEY> to exit"},
    {"empty password is wrong", kSecure, Lock::Open, "Ann{Enter}{Enter}pw1{Enter}y", Lock::ByAnn,
     2},
    {"wrong password, then right", kSecure, Lock::Open, "Ann{Enter}bad{Enter}pw1{Enter}Y",
     Lock::ByAnn, 2},
    {"N keeps it open", kSecure, Lock::Open, "Ann{Enter}pw1{Enter}N", Lock::Open, 2},
    {"n keeps it open", kSecure, Lock::Open, "Ann{Enter}pw1{Enter}n", Lock::Open, 2},
    {"y secures", kSecure, Lock::Open, "Ann{Enter}pw1{Enter}y", Lock::ByAnn, 2},
    {"another key secures", kSecure, Lock::Open, "Bob{Enter}pw2{Enter}{Enter}", Lock::ByBob, 2},
    // Open system
    {"not secured", kOpen, Lock::Open, "x", Lock::Open, 2, 6, 10,
     "System NOT secured: <ANY_KEY> to exit."},
    {"no name", kOpen, Lock::ByAnn, "{Enter}", Lock::ByAnn, 2},
    {"Y opens", kOpen, Lock::ByAnn, "Ann{Enter}pw1{Enter}Y", Lock::Open, 2, 13, 10,
     "available to all users. OPEN now? <Y>es_<N>o?"},
    {"y opens", kOpen, Lock::ByAnn, "Ann{Enter}pw1{Enter}y", Lock::Open, 2},
    {"N keeps it secured", kOpen, Lock::ByAnn, "Ann{Enter}pw1{Enter}N", Lock::ByAnn, 2},
    {"n keeps it secured", kOpen, Lock::ByAnn, "Ann{Enter}pw1{Enter}n", Lock::ByAnn, 2},
    {"another key keeps it secured", kOpen, Lock::ByAnn, "Ann{Enter}pw1{Enter}x", Lock::ByAnn, 2},
    {"empty password is wrong", kOpen, Lock::ByAnn, "Ann{Enter}{Enter}pw1{Enter}y", Lock::Open, 2},
    {"wrong password, then right", kOpen, Lock::ByAnn, "Ann{Enter}pw2{Enter}pw1{Enter}y",
     Lock::Open, 2},
    {"an examiner's own password that did not secure", kOpen, Lock::ByAnn, "Bob{Enter}pw2{Enter}y",
     Lock::ByAnn, 2, 6, 10, "THIS Password was not used to SECURE: <ANY_KEY> to exit."},
    {"unknown name enrols and leaves it secured", kOpen, Lock::ByAnn, "Cy{Enter}p3{Enter}p3{Enter}",
     Lock::ByAnn, 3},
};

// Each path gets a fresh Harness with Ann and Bob on file and the lock set as the row says. A
// screen that wants a key the script lacks throws, failing the case, and one that stops early
// leaves keys behind, which the KeysLeft check catches.
TEST(ExaminerLock, EveryPathOfTheThreeMenuScreensEndsLockedAsItShould) {
  for (const Path& p : kMenuPaths) {
    // The mode number goes into the trace because names such as "no name" repeat across modes; the
    // trace reads, for example, "2: no name".
    SCOPED_TRACE(std::to_string(static_cast<int>(p.mode)) + ": " + p.what);
    Harness h;
    EnrolAnnAndBob(h);
    Secure(h, p.before);
    h.pc.Type(p.keys);
    // Copied into a local because ExaminerControl takes the mode by non-const reference, and the
    // table stays const.
    ExaminerMode mode = p.mode;
    std::string password;
    // The flag is passed as the `secured` argument, so ExpectLock reads the very field the screen
    // wrote.
    ExaminerControl(h.st, mode, h.st.SystemSecured, password);
    EXPECT_EQ(h.pc.KeysLeft(), 0U);
    ExpectLock(h, p.after);
    // Two unless a new name was enrolled; the Open screen enrols an unknown name too, so those
    // rows expect 3.
    EXPECT_EQ(Records(h), p.records);
    if (p.row != 0) {
      const std::string line = p.line;
      EXPECT_EQ(h.Text(p.row, p.column, static_cast<int>(line.size())), line);
    }
  }
}

// Enrols Cy with p3 confirmed, then secures as Cy: p4 is refused and asked again, p3 is taken, and
// "z", a key other than N or n, secures. So the record holds the confirmed password and nothing
// else.
TEST(ExaminerLock, ANewExaminerIsFoundAgainWithTheConfirmedPasswordOnly) {
  Harness h;
  EnrolAnnAndBob(h);
  h.pc.Type("Cy{Enter}p3{Enter}p3{Enter}");
  ExaminerMode mode = kSet;
  std::string password;
  ExaminerControl(h.st, mode, h.st.SystemSecured, password);
  // The new record answers to its own password and secures with it.
  h.pc.Type("Cy{Enter}p4{Enter}p3{Enter}z");
  mode = kSecure;
  ExaminerControl(h.st, mode, h.st.SystemSecured, password);
  // No key is left, so p4 was refused exactly once before p3 was asked for.
  EXPECT_EQ(h.pc.KeysLeft(), 0U);
  EXPECT_EQ(h.st.SystemSecured, -1);
  EXPECT_EQ(h.st.SecurePassword, "p3");
}

// A check runs on a password handed in, not typed; `examiner` only matters for the login, which
// looks up ExaminerName.
struct Check {
  const char* what;
  ExaminerMode mode;
  Lock before;
  const char* examiner;  // ExaminerName, for the exam file login
  const char* password;
  Lock after;
};

constexpr auto kEditor = ExaminerMode::CheckOpenPassword;
constexpr auto kLogin = ExaminerMode::ExamFileLogin;

const Check kChecks[] = {
    {"editor: empty password", kEditor, Lock::ByAnn, "", "", Lock::ByAnn},
    {"editor: wrong password", kEditor, Lock::ByAnn, "", "bad", Lock::ByAnn},
    {"editor: case counts", kEditor, Lock::ByAnn, "", "PW1", Lock::ByAnn},
    {"editor: another examiner's password", kEditor, Lock::ByAnn, "", "pw2", Lock::ByAnn},
    {"editor: the password that secured", kEditor, Lock::ByAnn, "", "pw1", Lock::Open},
    {"login: right password", kLogin, Lock::Open, "Ann", "pw1", Lock::ByAnn},
    {"login: empty password", kLogin, Lock::Open, "Ann", "", Lock::Open},
    {"login: wrong password", kLogin, Lock::Open, "Ann", "bad", Lock::Open},
    {"login: another examiner's password", kLogin, Lock::Open, "Ann", "pw2", Lock::Open},
    {"login: name not on file", kLogin, Lock::Open, "Cy", "pw1", Lock::Open},
    {"login: no name", kLogin, Lock::Open, "", "pw1", Lock::Open},
};

// The editor check opens a system Ann secured only on "pw1". The login secures the system with the
// password only when it matches the named examiner's record; case, emptiness and Bob's password
// all fail.
TEST(ExaminerLock, TheEditorsCheckAndTheExamFileLoginOpenOrSecureOnlyOnTheRightPassword) {
  for (const Check& c : kChecks) {
    SCOPED_TRACE(c.what);
    Harness h;
    EnrolAnnAndBob(h);
    Secure(h, c.before);
    h.st.ExaminerName = c.examiner;
    // Only "Ann" counts as known here, so both "Cy" and the empty name take the unknown-name path.
    const bool known = std::string(c.examiner) == "Ann";
    // Only the login waits for a key after an unknown name; the editor check takes no keys at all,
    // so it never gets one.
    if (c.mode == kLogin && !known) h.pc.Type("k");  // "Name not recognized" waits for it
    ExaminerMode mode = c.mode;
    // Copied because the password is passed by non-const reference.
    std::string password = c.password;
    ExaminerControl(h.st, mode, h.st.SystemSecured, password);
    EXPECT_EQ(h.pc.KeysLeft(), 0U);
    ExpectLock(h, c.after);
  }
}

// The exam file service: Ann's result file, reviewed after her login or at
// once while the system is secured, then "OPEN the system again?".
struct ServicePath {
  const char* what;
  Lock before;
  // The rows whose login fails end at {Esc}, leaving no key for the OPEN question, so a failed
  // login must not ask it.
  const char* keys;  // from the file list on
  Lock after;
};

// The ByBob rows type no password although the file is Ann's: while secured the file opens at
// once, whoever secured it, and only N or n keeps it secured.
const ServicePath kServicePaths[] = {
    {"login, N keeps it secured", Lock::Open, "{Enter}pw1{Enter}{Esc}N", Lock::ByAnn},
    {"login, n keeps it secured", Lock::Open, "{Enter}pw1{Enter}{Esc}n", Lock::ByAnn},
    {"login, Y opens", Lock::Open, "{Enter}pw1{Enter}{Esc}Y", Lock::Open},
    {"login, y opens", Lock::Open, "{Enter}pw1{Enter}{Esc}y", Lock::Open},
    {"login, another key opens", Lock::Open, "{Enter}pw1{Enter}{Esc}x", Lock::Open},
    {"empty password fails", Lock::Open, "{Enter}{Enter}{Esc}", Lock::Open},
    {"wrong password fails", Lock::Open, "{Enter}pw2{Enter}{Esc}", Lock::Open},
    {"secured: no password, n keeps it", Lock::ByBob, "{Enter}{Esc}n", Lock::ByBob},
    {"secured: no password, another key opens", Lock::ByBob, "{Enter}{Esc}{Enter}", Lock::Open},
};

// Each path puts a single result file protected by Ann, then runs the service on the scripted
// keys. KeysLeft 0 shows the service asked for exactly those keys, and the lock must end as the
// row says.
TEST(ExaminerLock, TheExamFileServiceReopensOnEveryKeyButN) {
  for (const ServicePath& p : kServicePaths) {
    SCOPED_TRACE(p.what);
    Harness h;
    EnrolAnnAndBob(h);
    TestRecord record;
    record.candidate = "Jo";
    record.protector = "Ann";
    record.wordsPerMinute = 17;
    record.testText = "EE";
    record.answer = "EE";
    // RecordLine writes the record as the file's text; R1.MRR is the only result file put, so the
    // first {Enter} in every script has just one file to choose.
    h.Put("R1.MRR", RecordLine(record));
    Secure(h, p.before);
    h.pc.Type(p.keys);
    ExamFileService(h.st);
    EXPECT_EQ(h.pc.KeysLeft(), 0U);
    ExpectLock(h, p.after);
  }
}

}  // namespace
}  // namespace keylark
