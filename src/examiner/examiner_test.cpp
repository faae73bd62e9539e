/*
 * Tests the examiner record layout and ExaminerControl's screens on fresh Harness instances,
 * queueing each run's keys before the call through Control. A record must keep the name obscured
 * and the password only as something RecordPasswordMatches can check. The screen tests chain calls
 * on one Harness, so each step relies on the file and lock the step before left.
 */
#include "examiner/examiner.h"

#include "scenarios/support.h"

namespace keylark {
namespace {

using testing::Harness;

void Control(Harness& h, ExaminerMode mode, const std::string& keys) {
  h.pc.Type(keys);
  std::string password;
  ExaminerControl(h.st, mode, h.st.SystemSecured, password);
}

TEST(ExaminerRecord, HoldsTheNameAndOnlyAHashOfThePassword) {
  Harness h;
  const std::string record = MakeExaminerRecord(h.st, "Ann Smith", "sesame");
  // The first two bytes read 254 and 0, the same length prefix the older layout starts with.
  ASSERT_EQ(record.size(), 256U);
  EXPECT_EQ(static_cast<unsigned char>(record[0]), 254);
  EXPECT_EQ(record[1], 0);
  EXPECT_EQ(RecordName(record), "Ann Smith");
  EXPECT_TRUE(RecordPasswordMatches(record, "sesame"));
  EXPECT_FALSE(RecordPasswordMatches(record, "Sesame"));
  EXPECT_EQ(record.find("sesame"), std::string::npos);
  EXPECT_EQ(record.find("Ann Smith"), std::string::npos);  // obscured
  // A 51-character name comes back as 50: the record keeps at most 50.
  EXPECT_EQ(RecordName(MakeExaminerRecord(h.st, std::string(51, 'n'), "x")), std::string(50, 'n'));
}

TEST(ExaminerControl, FirstExaminerEnrolsWithAConfirmedPassword) {
  Harness h;
  // pw2 does not confirm pw1, so the screen asks again; only the second pair writes, and one
  // 256-byte record results.
  Control(h, ExaminerMode::SetPassword, "Ann{Enter}pw1{Enter}pw2{Enter}pw1{Enter}pw1{Enter}");
  EXPECT_EQ(h.pc.Files().Length("MORSE.DAT"), 256);
  EXPECT_EQ(h.Text(20, 10, 25), "Wrong. Try again, please.");
  EXPECT_EQ(h.st.SystemSecured, 0);
}

TEST(ExaminerControl, SecureAndOpenWithTheSamePassword) {
  Harness h;
  Control(h, ExaminerMode::SetPassword, "Ann{Enter}pw1{Enter}pw1{Enter}");
  // "ann" is not "Ann", so the screen waits for any key and leaves the system open.
  Control(h, ExaminerMode::SecureSystem, "ann{Enter}x");  // names are compared exactly
  EXPECT_EQ(h.Text(16, 10, 38), "Name not recognized: <ANY_KEY> to exit");
  EXPECT_EQ(h.st.SystemSecured, 0);
  Control(h, ExaminerMode::SecureSystem, "Ann{Enter}bad{Enter}pw1{Enter}y");
  EXPECT_EQ(h.st.SystemSecured, -1);
  EXPECT_EQ(h.st.SecurePassword, "pw1");
  // Once secured, this screen shows its notice and needs only the one key.
  Control(h, ExaminerMode::SecureSystem, "x");
  EXPECT_EQ(h.Text(6, 10, 42), "System ALREADY secured: <ANY_KEY> to exit.");
  // A second examiner's own right password did not secure the system.
  Control(h, ExaminerMode::SetPassword, "Bob{Enter}pw2{Enter}pw2{Enter}");
  Control(h, ExaminerMode::OpenSystem, "Bob{Enter}pw2{Enter}x");
  EXPECT_EQ(h.Text(6, 10, 56), "THIS Password was not used to SECURE: <ANY_KEY> to exit.");
  EXPECT_EQ(h.st.SystemSecured, -1);
  Control(h, ExaminerMode::OpenSystem, "Ann{Enter}pw1{Enter}y");
  EXPECT_EQ(h.st.SystemSecured, 0);
  EXPECT_EQ(h.st.SecurePassword, "");
}

TEST(ExaminerControl, EditorCheckAndExamFileLogin) {
  Harness h;
  Control(h, ExaminerMode::SetPassword, "Ann{Enter}pw1{Enter}pw1{Enter}");
  h.st.ExaminerName = "Ann";
  std::string password = "pw1";
  ExaminerMode mode = ExaminerMode::ExamFileLogin;
  // A matching login secures the system, as the -1 below shows.
  ExaminerControl(h.st, mode, h.st.SystemSecured, password);
  EXPECT_EQ(h.st.SystemSecured, -1);
  std::string wrong = "nope";
  mode = ExaminerMode::CheckOpenPassword;
  // A wrong password leaves the system secured.
  ExaminerControl(h.st, mode, h.st.SystemSecured, wrong);
  EXPECT_EQ(h.st.SystemSecured, -1);
  ExaminerControl(h.st, mode, h.st.SystemSecured, password);
  EXPECT_EQ(h.st.SystemSecured, 0);
  // An unknown name shows "Name not recognized" and waits for the queued "k"; the system stays
  // open.
  h.st.ExaminerName = "Nobody";
  h.pc.Type("k");
  mode = ExaminerMode::ExamFileLogin;
  ExaminerControl(h.st, mode, h.st.SystemSecured, password);
  EXPECT_EQ(h.st.SystemSecured, 0);
}

}  // namespace
}  // namespace keylark
