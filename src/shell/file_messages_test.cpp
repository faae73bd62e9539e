// What the command line says about a file it cannot use: one line that names
// the file once, as the user gave it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "shell/command_line.h"
#include "shell/render.h"

namespace keylark {
namespace {

namespace fs = std::filesystem;

// Runs one rendering with its error stream sent to a temporary file, then reads that stream back
// as a string, so a test can compare the exact text the user would see.
std::string RenderSays(const std::string& input, const fs::path& folder) {
  RenderRequest request;
  request.input = input;
  request.output = (folder / "out.wav").string();
  std::FILE* err = std::tmpfile();
  RunRender(request, err);
  // Writing left the position at the end, so the file is rewound before it is read.
  std::rewind(err);
  std::string said;
  for (int c = std::fgetc(err); c != EOF; c = std::fgetc(err)) said.push_back(static_cast<char>(c));
  std::fclose(err);
  return said;
}

TEST(FileMessages, ARenderedFileIsNamedOnceAsGiven) {
  // The process id in the folder name keeps parallel runs apart.
  const fs::path folder =
      fs::temp_directory_path() / ("keylark-messages-" + std::to_string(::getpid()));
  fs::create_directories(folder / "x");
  const std::string missing = (folder / "x" / "missing.mor").string();
  EXPECT_EQ(RenderSays(missing, folder), "keylark: " + missing + ": file not found\n");
  // Root reads past file modes, so the unreadable case is checked only for other users.
  if (::geteuid() != 0) {
    const std::string locked = (folder / "x" / "noread.mor").string();
    {
      std::FILE* f = std::fopen(locked.c_str(), "w");
      std::fclose(f);
    }
    ::chmod(locked.c_str(), 0);
    EXPECT_EQ(RenderSays(locked, folder), "keylark: " + locked + ": Permission denied\n");
  }
  fs::remove_all(folder);
}

TEST(FileMessages, AnEmptyNameToRenderIsRefusedAsSuch) {
  // An empty name is refused while the command line is parsed, before any rendering starts.
  const CommandLine c = ParseCommandLine({"--render", "", "--output", "x.wav"}, {});
  EXPECT_EQ(c.action, CommandLine::Action::Refused);
  EXPECT_EQ(c.problem, "--render needs the name of a practice file");
}

}  // namespace
}  // namespace keylark
