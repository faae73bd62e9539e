// Damaged files and odd bytes never stop the program.
#include <random>

#include "examiner/examiner.h"
#include "guidance/help.h"
#include "scenarios/support.h"
#include "services/test_record.h"
#include "settings/setup.h"

namespace keylark {
namespace {

using testing::Harness;

// About one byte in three comes from the separators and letters the file layouts use, the rest
// from any of the 256 bytes; sizeof common - 1 leaves out the string's terminating zero.
std::string Noise(std::mt19937& rng, size_t length) {
  std::string out;
  const char common[] = "\",\r\n +[]ABC0";
  for (size_t i = 0; i < length; ++i) {
    out.push_back(rng() % 3 == 0 ? common[rng() % (sizeof common - 1)]
                                 : static_cast<char>(rng() % 256));
  }
  return out;
}

TEST(BadInput, RandomBytesInEveryFileTheProgramReads) {
  // A fixed seed gives the same 40 noise strings on every run, so a failure repeats.
  std::mt19937 rng(11);
  for (int round = 0; round < 40; ++round) {
    const std::string noise = Noise(rng, 1 + rng() % 700);
    TestRecord record;
    ParseRecord(noise, record);  // must not throw or crash

    // The same noise is put in each file in turn: settings, help text, then examiner file.
    Harness h;
    h.Put("MORSE.DTA", noise);
    SetupMode load = SetupMode::Load;
    SetupScreen(h.st, load);
    EXPECT_GE(h.st.Settings.WordsPerMinute, 5);
    EXPECT_LE(h.st.Settings.WordsPerMinute, 40);
    EXPECT_TRUE(h.st.Settings.SchemeName == "COL" || h.st.Settings.SchemeName == "BW");

    h.Put("RUZOZADE.TXT", noise);
    int row = 5;
    ShowHelpSection(h.st, "1", "2", row);

    h.Put("MORSE.DAT", noise + std::string(256, '\x01'));
    h.st.ExaminerName = "Ann";
    // With only "k" typed and noise as the examiner file, the login must leave SystemSecured at 0.
    h.pc.Type("k");
    std::string password = "pw";
    ExaminerMode mode = ExaminerMode::ExamFileLogin;
    ExaminerControl(h.st, mode, h.st.SystemSecured, password);
    EXPECT_EQ(h.st.SystemSecured, 0);
  }
}

}  // namespace
}  // namespace keylark
