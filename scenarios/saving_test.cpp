// What the user typed survives a write that fails, and the files the program
// replaces keep their rights and links.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "scenarios/support.h"

namespace keylark {
namespace {

using testing::Harness;
namespace fs = std::filesystem;

constexpr const char* kDirectoryMessage = " You tried to read a directory ";

// Ways a write can fail whoever runs the program, root included.
struct Obstacle {
  const char* what;
  void (*make)(Harness& h, const std::string& name);
};

const Obstacle kObstacles[] = {
    {"a folder of that name",
     [](Harness& h, const std::string& name) { fs::create_directory(h.pc.Folder() / name); }},
    {"a small file nobody may write",
     [](Harness& h, const std::string& name) {
       h.Put(name, "x");
       ::chmod((h.pc.Folder() / name).c_str(), 0444);
     }},
};

TEST(Saving, AFailedSaveOfANewFileAsksForTheNameAgainWithTheTextKept) {
  for (const Obstacle& obstacle : kObstacles) {
    SCOPED_TRACE(obstacle.what);
    Harness h{Harness::kFresh};
    obstacle.make(h, "DIRX.MOR");
    // Files > Type new, a text, Esc Esc, the name taken.
    h.pc.Type("xf{Down}{Enter}hello{Esc}{Esc}dirx{Enter}");
    EXPECT_THROW(MainProgram(h.st), ScriptExhausted);
    EXPECT_EQ(h.Text(25, 10, 31), kDirectoryMessage);

    Harness g{Harness::kFresh};
    obstacle.make(g, "DIRX.MOR");
    g.pc.Type("xf{Down}{Enter}hello{Esc}{Esc}dirx{Enter}");
    g.pc.Type("k");  // the message
    EXPECT_THROW(MainProgram(g.st), ScriptExhausted);
    EXPECT_EQ(g.Text(14, 11, 26), "Save file as:        .MOR?");
    EXPECT_EQ(g.Text(12, 11, 14), "Done: Thankyou");

    Harness f{Harness::kFresh};
    obstacle.make(f, "DIRX.MOR");
    f.pc.Type("xf{Down}{Enter}hello{Esc}{Esc}dirx{Enter}k");
    f.pc.Type("good{Enter}qq");  // another name saves the text
    MainProgram(f.st);
    EXPECT_EQ(f.Read("GOOD.MOR"), "HELLO\r\n");
    EXPECT_EQ(f.pc.KeysLeft(), 0U);
  }
}

TEST(Saving, EscAtTheNamePromptIsTheOnlyWayToGiveTheTextUp) {
  // The same name again fails again, and the prompt comes back again.
  Harness h{Harness::kFresh};
  fs::create_directory(h.pc.Folder() / "DIRX.MOR");
  h.pc.Type("xf{Down}{Enter}hello{Esc}{Esc}dirx{Enter}kdirx{Enter}k");
  EXPECT_THROW(MainProgram(h.st), ScriptExhausted);
  EXPECT_EQ(h.Text(14, 11, 26), "Save file as:        .MOR?");
  // Esc there gives up, and the menu is back.
  Harness g{Harness::kFresh};
  fs::create_directory(g.pc.Folder() / "DIRX.MOR");
  g.pc.Type("xf{Down}{Enter}hello{Esc}{Esc}dirx{Enter}kdirx{Enter}k{Esc}qq");
  MainProgram(g.st);
  EXPECT_EQ(g.pc.KeysLeft(), 0U);
  EXPECT_TRUE(fs::is_directory(g.pc.Folder() / "DIRX.MOR"));
}

TEST(Saving, AFailedSaveOverTheEditedFileAsksAgain) {
  Harness h{Harness::kFresh};
  h.Put("NOTE.MOR", "OLD\r\n");
  ::chmod((h.pc.Folder() / "NOTE.MOR").c_str(), 0444);
  // Files > Edit contents, the file, a letter typed, Esc Esc, Enter saves.
  h.pc.Type("xft{Enter}{End}x{Esc}{Esc}{Enter}k");
  EXPECT_THROW(MainProgram(h.st), ScriptExhausted);
  EXPECT_EQ(h.Text(14, 11, 23), "Save test as: NOTE.MOR:");

  Harness g{Harness::kFresh};
  g.Put("NOTE.MOR", "OLD\r\n");
  ::chmod((g.pc.Folder() / "NOTE.MOR").c_str(), 0444);
  g.pc.Type("xft{Enter}{End}x{Esc}{Esc}{Enter}k");
  g.pc.Type("{Esc}{Esc}qq");  // gives up, back to the chooser, then the menu
  MainProgram(g.st);
  EXPECT_EQ(g.Read("NOTE.MOR"), "OLD\r\n");
  EXPECT_EQ(g.pc.KeysLeft(), 0U);
}

TEST(Saving, AFailedSaveOfTestAnswersAsksForTheNameAgainWithTheAnswersKept) {
  for (const Obstacle& obstacle : kObstacles) {
    SCOPED_TRACE(obstacle.what);
    Harness h{Harness::kFresh};
    obstacle.make(h, "DIRX.MRR");
    h.pc.Type("xtrnJo{Enter}o1{Enter}n{Enter}{Enter}");  // Tests > Random, one group
    h.pc.Type("{Wait 0.1}ABC{Wait 5}{Enter}");           // the copy, then finish typing
    h.pc.Type("{Esc}{Esc}dirx{Enter}k");                 // a name that cannot be written
    EXPECT_THROW(MainProgram(h.st), ScriptExhausted);
    EXPECT_EQ(h.Text(14, 11, 26), "Save test as:        .MRR?");

    Harness g{Harness::kFresh};
    obstacle.make(g, "DIRX.MRR");
    g.pc.Type("xtrnJo{Enter}o1{Enter}n{Enter}{Enter}");  // Tests > Random, one group
    g.pc.Type("{Wait 0.1}ABC{Wait 5}{Enter}");           // the copy, then finish typing
    g.pc.Type("{Esc}{Esc}dirx{Enter}k");                 // a name that cannot be written
    g.pc.Type("t1{Enter}");                              // another name saves the test
    g.pc.Type("{Esc}qq");                                // leave the review, quit
    MainProgram(g.st);
    ASSERT_TRUE(g.Exists("T1.MRR"));
    const std::string saved = g.Read("T1.MRR");
    EXPECT_EQ(saved.rfind("\"Jo\",", 0), 0U) << saved;
    EXPECT_NE(saved.find(",\"ABC\"\r\n"), std::string::npos) << saved;
    EXPECT_EQ(g.pc.KeysLeft(), 0U);
  }
}

TEST(Saving, AGroupThatCannotBeKeptIsStillPlayedAsTyped) {
  Harness h{Harness::kFresh};
  fs::create_directory(h.pc.Folder() / "GROUP.DAT");
  // Practice > Type and listen, groups: EE typed; the file cannot be written.
  h.pc.Type("xpt{Enter}gk");  // no last group: the folder cannot be read
  h.pc.Type("ee{Enter}{Enter}k");
  h.pc.Type("c{Enter}k");  // continuous, no spaces; ready
  EXPECT_THROW(MainProgram(h.st), ScriptExhausted);
  int dits = 0;
  for (const ToneEvent& t : h.pc.Tones()) {
    if (t.frequency == 550) ++dits;
  }
  EXPECT_EQ(dits, 2);
  EXPECT_EQ(h.Text(9, 10, 2), "EE");
}

TEST(Saving, SetupRefusesAReadOnlySettingsFileAndKeepsIt) {
  Harness h{Harness::kFresh};
  const std::string old = " 12  550  0 COL\r\n 180  17.19444 OFF\r\n";
  h.Put("MORSE.DTA", old);
  const auto path = h.pc.Folder() / "MORSE.DTA";
  ::chmod(path.c_str(), 0444);
  h.pc.Type("xsw15{Up}{Enter}");  // Setup > W.P.M., 15, accepted
  EXPECT_THROW(MainProgram(h.st), ScriptExhausted);
  EXPECT_EQ(h.Text(25, 10, 31), kDirectoryMessage);
  EXPECT_EQ(h.Read("MORSE.DTA"), old);
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0444U);
}

TEST(Saving, SetupWritesThroughALinkedSettingsFileAndKeepsItsRights) {
  Harness h{Harness::kFresh};
  fs::create_directory(h.pc.Folder() / "shared");
  h.Put("shared/morse.dta", " 12  550  0 COL\r\n 180  17.19444 OFF\r\n");
  ::chmod((h.pc.Folder() / "shared/morse.dta").c_str(), 0640);
  fs::create_symlink("shared/morse.dta", h.pc.Folder() / "MORSE.DTA");
  h.pc.Type("xsw15{Up}{Enter}qq");
  MainProgram(h.st);
  EXPECT_TRUE(fs::is_symlink(h.pc.Folder() / "MORSE.DTA"));
  std::ifstream target(h.pc.Folder() / "shared/morse.dta", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(target), {}).substr(0, 4), " 15 ");
  struct stat info {};
  ASSERT_EQ(::stat((h.pc.Folder() / "shared/morse.dta").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640U);
}

}  // namespace
}  // namespace keylark
