// MORSE.DAT as examiners enrolled before passwords were hashed left it: the
// password itself, obscured like the name, before its end mark.
#include <gtest/gtest.h>

#include "examiner/examiner.h"
#include "scenarios/support.h"

namespace keylark {
namespace {

using testing::Harness;

// A record in the older layout, built byte by byte: a length of 254, then the
// stored text with every code lowered by 23; the name from position 82 with
// its end mark "~", the password from position 182 with its end mark "|", and
// filler of printable characters around them.
std::string OlderRecord(const std::string& name, const std::string& password) {
  std::string text;
  for (size_t i = 0; text.size() < 81; ++i) text.push_back("QzK 7.w("[i % 8]);
  text += name + "~";
  while (text.size() < 181) text.push_back('m');
  text += password + "|";
  while (text.size() < 254) text.push_back('F');
  text.resize(254);
  std::string record{static_cast<char>(254), '\0'};
  for (const char c : text) record.push_back(static_cast<char>(static_cast<unsigned char>(c) - 23));
  return record;
}

void Control(Harness& h, ExaminerMode mode, const std::string& keys) {
  h.pc.Type(keys);
  std::string password;
  ExaminerControl(h.st, mode, h.st.SystemSecured, password);
}

bool LoginOpens(Harness& h, const std::string& name, std::string password) {
  h.st.SystemSecured = 0;
  h.st.ExaminerName = name;
  ExaminerMode mode = ExaminerMode::ExamFileLogin;
  ExaminerControl(h.st, mode, h.st.SystemSecured, password);
  return h.st.SystemSecured == -1;
}

TEST(OlderExaminerFile, TheRecordsOwnPasswordSecuresAndOpensTheSystem) {
  Harness h;
  h.Put(kExaminerFileName, OlderRecord("Ann Smith", "sesame"));
  // Case counts: a wrong password asks again.
  EXPECT_THROW(Control(h, ExaminerMode::SecureSystem, "Ann Smith{Enter}Sesame{Enter}"),
               ScriptExhausted);
  EXPECT_EQ(h.Text(20, 10, 25), "Wrong. Try again, please.");
  EXPECT_EQ(h.st.SystemSecured, 0);
  Control(h, ExaminerMode::SecureSystem, "Ann Smith{Enter}sesame{Enter}y");
  EXPECT_EQ(h.st.SystemSecured, -1);
  EXPECT_EQ(h.st.SecurePassword, "sesame");
  Control(h, ExaminerMode::OpenSystem, "Ann Smith{Enter}sesame{Enter}y");
  EXPECT_EQ(h.st.SystemSecured, 0);
}

TEST(OlderExaminerFile, OnlyThePasswordBeforeTheEndMarkMatches) {
  struct Case {
    std::string stored;
    std::string typed;
    bool opens;
  };
  const Case cases[] = {
      {"sesame", "sesame", true},  {"sesame", "sesam", false},     {"sesame", "sesame1", false},
      {"sesame", "SESAME", false}, {"8chars!!", "8chars!!", true}, {"a", "a", true},
      {"pw", "", false},          // an empty password never logs in
      {"pw", "pwmmmmmm", false},  // the filler after the mark is not the password
  };
  for (const Case& c : cases) {
    Harness h;
    h.Put(kExaminerFileName, OlderRecord("Ann", c.stored));
    EXPECT_EQ(LoginOpens(h, "Ann", c.typed), c.opens) << c.stored << " / " << c.typed;
    EXPECT_EQ(RecordPasswordMatches(OlderRecord("Ann", c.stored), c.typed), c.opens)
        << c.stored << " / " << c.typed;
  }
  // Nine characters before the mark is no password the older layout could
  // hold, nor a hash: nothing opens such a record.
  const std::string odd = OlderRecord("Ann", "ninechars");
  EXPECT_EQ(OlderRecordPassword(odd), std::nullopt);
  EXPECT_FALSE(RecordPasswordMatches(odd, "ninechars"));
  // A record of today's layout is never taken for an older one.
  Harness h;
  EXPECT_EQ(OlderRecordPassword(MakeExaminerRecord(h.st, "Bob", "pw")), std::nullopt);
}

TEST(OlderExaminerFile, ANewExaminerIsAppendedHashedAndEveryOlderRecordIsKept) {
  Harness h;
  const std::string older = OlderRecord("Ann", "sesame") + OlderRecord("Bob", "secret");
  h.Put(kExaminerFileName, older);
  Control(h, ExaminerMode::SetPassword, "Cid{Enter}pw{Enter}pw{Enter}");
  const std::string file = h.Read(kExaminerFileName);
  ASSERT_EQ(file.size(), 3U * kExaminerRecordBytes);
  EXPECT_EQ(file.substr(0, older.size()), older);
  const std::string added = file.substr(older.size());
  EXPECT_EQ(RecordName(added), "Cid");
  EXPECT_EQ(OlderRecordPassword(added), std::nullopt);  // a hash, as for every enrolment
  EXPECT_TRUE(ReadStoredPassword(added).has_value());
  EXPECT_TRUE(LoginOpens(h, "Cid", "pw"));
  EXPECT_TRUE(LoginOpens(h, "Bob", "secret"));
  EXPECT_TRUE(LoginOpens(h, "Ann", "sesame"));
  EXPECT_FALSE(LoginOpens(h, "Ann", "secret"));
}

}  // namespace
}  // namespace keylark
