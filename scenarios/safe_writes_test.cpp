// Every file the program writes whole, written by the feature that writes it
// while the disk fails half-way through: the user's old file must be there
// afterwards, byte for byte, and no half-written file beside it.
#include <cerrno>
#include <filesystem>
#include <functional>

#include "examiner/examiner.h"
#include "scenarios/support.h"
#include "services/test_record.h"

namespace keylark {
namespace {

using testing::Harness;

struct Writer {
  const char* what;
  const char* file;
  std::string old;                    // what the file holds before
  std::function<void(Harness&)> run;  // runs the feature through the failing write
};

// The failure is an I/O error; its message lets the user try again or give
// up with Esc, which every script here does.
void RunProgram(Harness& h, const std::string& keys) {
  h.pc.Type(keys);
  try {
    MainProgram(h.st);
  } catch (const ScriptExhausted&) {
    // The feature went on after the failure; what it did next is not the point.
  }
}

std::vector<std::string> Entries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    names.push_back(e.path().filename());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Start-up writes no settings file of its own when there is one already, so
// the failure is kept for the feature's write.
void Prepare(Harness& h, const Writer& w) {
  h.Put("MORSE.DTA", " 30  550  0 COL\r\n 180  17.19444  OFF\r\n");
  h.Put(w.file, w.old);
}

TEST(SafeWrites, EveryWholeFileWriteThatFailsHalfWayLeavesTheOldFileWhole) {
  const std::string examiners = [] {
    Harness maker;
    return MakeExaminerRecord(maker.st, "Ann", "pw1");
  }();
  const Writer writers[] = {
      {"Setup > W.P.M., accepted", "MORSE.DTA", " 25  600  0 COL\r\n 180  17.19444  OFF\r\n",
       [](Harness& h) { RunProgram(h, "xs{Enter}20{Up}{Enter}{Esc}"); }},
      {"Examiner > New Password, a new examiner", "MORSE.DAT", examiners,
       [](Harness& h) {
         RunProgram(h,
                    "xen"
                    "Cy{Enter}p{Enter}p{Enter}{Esc}");
       }},
      {"Files > Edit contents, saved over", "Q.MOR", "OLD TEXT\r\n",
       [](Harness& h) { RunProgram(h, "xft{Enter}{End}y{Esc}{Esc}{Enter}{Esc}"); }},
      {"Practice > Type and listen, a new group", "GROUP.DAT", "OLD GROUP\r\n",
       [](Harness& h) {
         RunProgram(h,
                    "xpt{Enter}gr"
                    "NEW GROUP{Enter}{Enter}{Esc}");
       }},
      {"Files > List, the listing", "DIR.DIR", "OLD LISTING\r\n",
       [](Harness& h) { RunProgram(h, "xflm{Esc}"); }},
      {"the test run completing a saved result", "T1.MRR",
       "\"Jo\",\"\",\"12-12-2026\",\"10:00:00\",30,0,\"\",\"ABC\"\r\n",
       [](Harness& h) {
         h.st.SaveAnswer = "T1.MRR";
         h.pc.Type("{Esc}");
         TestRecord record;
         CompleteTestRecord(h.st, "ABC", 12.5, record);
       }},
  };
  for (const Writer& w : writers) {
    SCOPED_TRACE(w.what);
    // The feature does write the file when the disk is sound,
    Harness sound{Harness::kFresh};
    Prepare(sound, w);
    w.run(sound);
    EXPECT_NE(sound.Read(w.file), w.old);
    // and leaves it as it was when the write fails after its first bytes.
    Harness h{Harness::kFresh};
    Prepare(h, w);
    const auto before = Entries(h.pc.Folder());
    h.pc.Files().FailNextReplaceAfter(3, EIO);
    w.run(h);
    EXPECT_EQ(h.Read(w.file), w.old);
    for (const std::string& name : Entries(h.pc.Folder())) {
      EXPECT_TRUE(std::find(before.begin(), before.end(), name) != before.end() ||
                  name == "DIR.DIR")
          << name << " was left behind";
    }
  }
}

}  // namespace
}  // namespace keylark
