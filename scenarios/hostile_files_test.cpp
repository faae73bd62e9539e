// A file in the folder that is no plain file (a pipe, a link to a device) or
// is far larger than its reader can use is refused at once, said once, and
// the feature goes on: nothing blocks, nothing fills the memory.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "examiner/examiner.h"
#include "exams/exams.h"
#include "file_service/file_services.h"
#include "guidance/help.h"
#include "practice/practice.h"
#include "scenarios/support.h"
#include "scenarios/watched_pipe.h"
#include "services/test_record.h"
#include "settings/setup.h"

namespace keylark {
namespace {

namespace fs = std::filesystem;
using testing::Harness;

using testing::WatchedPipe;

enum class Hostile { Pipe, LinkToPipe, LinkToZero, Huge };

const char* NameOf(Hostile kind) {
  switch (kind) {
    case Hostile::Pipe:
      return "a pipe";
    case Hostile::LinkToPipe:
      return "a link to a pipe";
    case Hostile::LinkToZero:
      return "a link to /dev/zero";
    case Hostile::Huge:
      return "a 4 MB file";
  }
  return "";
}

// Puts the hostile file in the folder under `name`; a pipe comes with its watch.
std::unique_ptr<WatchedPipe> Plant(Harness& h, Hostile kind, const std::string& name) {
  const fs::path at = h.pc.Folder() / name;
  switch (kind) {
    case Hostile::Pipe:
      return std::make_unique<WatchedPipe>(at);
    case Hostile::LinkToPipe: {
      fs::create_directory(h.pc.Folder() / "elsewhere");
      auto pipe = std::make_unique<WatchedPipe>(h.pc.Folder() / "elsewhere" / "pipe");
      fs::create_symlink("elsewhere/pipe", at);
      return pipe;
    }
    case Hostile::LinkToZero:
      fs::create_symlink("/dev/zero", at);
      return nullptr;
    case Hostile::Huge:
      h.Put(name, "");
      fs::resize_file(at, 4U << 20);  // sparse: nothing is written
      return nullptr;
  }
  return nullptr;
}

// A feature that reads a file the user or the folder names, the keys that
// bring it to the read, and what it must not say after the refusal.
struct Reader {
  const char* feature;
  const char* file;
  const char* keys;
  std::function<void(Harness&)> run;
};

const Reader kReaders[] = {
    {"Files > View", "PIPE.MOR", "tpipe{Enter}", [](Harness& h) { ViewFile(h.st, ""); }},
    {"Files > Edit", "PIPE.MOR", "tpipe{Enter}", [](Harness& h) { ViewFile(h.st, "Ed"); }},
    {"Files > Print", "PIPE.MOR", "tpipe{Enter}y", [](Harness& h) { PrintFile(h.st); }},
    {"Practice > Listen", "PIPE.MOR", "tpipe{Enter}",
     [](Harness& h) {
       h.st.FilePracticeMode = FilePracticeMode::Listen;
       RunFilePractice(h.st);
     }},
    {"Practice > From file", "PIPE.MOR", "tpipe{Enter}n",
     [](Harness& h) { RunFilePractice(h.st); }},
    {"Tests > Exam from file", "PIPE.MOR", "tpipe{Enter}",
     [](Harness& h) { RunExamFromFile(h.st); }},
    {"Type and listen, groups", "GROUP.DAT", "ng", [](Harness& h) { RunTypeAndListen(h.st); }},
    {"Settings at start-up", "MORSE.DTA", "",
     [](Harness& h) {
       SetupMode load = SetupMode::Load;
       SetupScreen(h.st, load);
     }},
    {"Exam file login", "MORSE.DAT", "",
     [](Harness& h) {
       h.st.ExaminerName = "Ann";
       std::string password = "pw";
       ExaminerMode mode = ExaminerMode::ExamFileLogin;
       ExaminerControl(h.st, mode, h.st.SystemSecured, password);
     }},
    {"A result file", "R.MRR", "",
     [](Harness& h) {
       TestRecord record;
       EXPECT_FALSE(LoadTestRecord(h.st, "R.MRR", record));
     }},
};

// The messages a feature gives for a file that is missing or misnamed: after
// a refusal the handler has shown, any of them would be a second, untrue one.
bool SaysMissingOrMisnamed(Harness& h) {
  const std::string row = h.Row(25) + h.Row(22) + h.Row(13) + h.Row(8);
  return row.find("not found") != std::string::npos ||
         row.find("File not found") != std::string::npos ||
         row.find("Bad Filename") != std::string::npos;
}

TEST(HostileFiles, EveryReaderRefusesAtOnceAndSaysWhyOnce) {
  for (const Reader& reader : kReaders) {
    for (const Hostile kind :
         {Hostile::Pipe, Hostile::LinkToPipe, Hostile::LinkToZero, Hostile::Huge}) {
      SCOPED_TRACE(std::string(reader.feature) + " with " + NameOf(kind));
      const std::string said = kind == Hostile::Huge ? " File too large, press <ANY KEY>"
                                                     : " Not a plain file, press <ANY KEY>";
      {
        // Up to the read: the refusal waits for its key.
        Harness h;
        auto pipe = Plant(h, kind, reader.file);
        h.pc.Type(reader.keys);
        EXPECT_THROW(reader.run(h), ScriptExhausted);
        EXPECT_EQ(h.Text(25, 10, static_cast<int>(said.size())), said);
        EXPECT_FALSE(pipe && pipe->Opened()) << "the pipe was opened";
      }
      {
        // One key further: the feature goes on without a second message.
        Harness h;
        auto pipe = Plant(h, kind, reader.file);
        h.pc.Type(std::string(reader.keys) + "k");
        try {
          reader.run(h);
        } catch (const ScriptExhausted&) {
        }
        EXPECT_FALSE(SaysMissingOrMisnamed(h)) << h.pc.Dump();
      }
    }
  }
}

TEST(HostileFiles, HelpPassesOverAFileItCannotUseForItsOwnCopy) {
  Harness plain;
  int row = 5;
  ShowHelpSection(plain.st, "1", "2", row);
  for (const Hostile kind :
       {Hostile::Pipe, Hostile::LinkToPipe, Hostile::LinkToZero, Hostile::Huge}) {
    SCOPED_TRACE(NameOf(kind));
    Harness h;
    auto pipe = Plant(h, kind, kHelpFileName);
    int at = 5;
    ShowHelpSection(h.st, "1", "2", at);
    EXPECT_EQ(at, row);
    EXPECT_EQ(h.Row(6), plain.Row(6));
    EXPECT_FALSE(pipe && pipe->Opened());
  }
}

}  // namespace
}  // namespace keylark
