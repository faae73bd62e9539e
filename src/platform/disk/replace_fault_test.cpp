// A replace that fails part-way through must cost the user nothing: the file
// they had stays whole, with its rights and its link, until the new one is
// complete.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/disk/files.h"
#include "platform/headless/headless.h"
#include "platform/platform_error.h"

namespace keylark {
namespace {

namespace fs = std::filesystem;

// The number of the PlatformError f throws, or 0 if it returns normally.
int ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const PlatformError& e) {
    return e.Number();
  }
  return 0;
}

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Keeps the permission bits with setuid, setgid and sticky, without the file type bits.
mode_t ModeOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0);
  return info.st_mode & 07777;
}

// The names are sorted, so a check does not depend on the order the directory gives them; a
// leftover temporary would show up here.
std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ReplaceFault, AReplaceThatFailsHalfWayLeavesTheOldFileWholeAndNoTemporary) {
  const std::string old = "old contents\r\nsecond line\r\n";
  // 10000 bytes, more than every failAfter below, so each case fails part-way; 0 fails before the
  // first byte and 9999 one byte short.
  const std::string next(10000, 'N');
  struct Case {
    size_t failAfter;
    int error;
    int number;
  };
  // EIO maps to kDeviceIoError, while ENOSPC and EDQUOT both map to kDiskFull.
  const Case cases[] = {
      {0, EIO, err::kDeviceIoError},  {1, EIO, err::kDeviceIoError},
      {5000, ENOSPC, err::kDiskFull}, {9999, EIO, err::kDeviceIoError},
      {4096, EDQUOT, err::kDiskFull},
  };
  for (const bool existed : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.failAfter) + (existed ? " over a file" : " new file"));
      // A fresh platform each round, so the armed fault and the files of one round do not carry
      // into the next.
      HeadlessPlatform pc;
      const fs::path path = pc.Folder() / "MORSE.DAT";
      if (existed) std::ofstream(path, std::ios::binary) << old;
      pc.Files().FailNextReplaceAfter(c.failAfter, c.error);
      EXPECT_EQ(ErrorOf([&] { pc.Files().WriteWhole("MORSE.DAT", next); }), c.number);
      if (existed) {
        EXPECT_EQ(Contents(path), old);
        EXPECT_EQ(Entries(pc.Folder()), std::vector<std::string>{"MORSE.DAT"});
      } else {
        // Without an old file nothing at all is left, not even a partial MORSE.DAT.
        EXPECT_TRUE(Entries(pc.Folder()).empty());
      }
      // The fault was one write's: the next replace goes through whole.
      pc.Files().WriteWhole("MORSE.DAT", next);
      EXPECT_EQ(Contents(path), next);
      EXPECT_EQ(Entries(pc.Folder()), std::vector<std::string>{"MORSE.DAT"});
    }
  }
}

TEST(ReplaceFault, RightsAndLinksSurviveAFailedReplaceAndASuccessfulOne) {
  for (const bool fails : {true, false}) {
    for (const mode_t mode : {0600, 0640, 0604}) {
      SCOPED_TRACE(std::to_string(mode) + (fails ? " failing" : " succeeding"));
      HeadlessPlatform pc;
      fs::create_directory(pc.Folder() / "store");
      const fs::path target = pc.Folder() / "store" / "real.mor";
      std::ofstream(target, std::ios::binary) << "old";
      ::chmod(target.c_str(), mode);
      fs::create_symlink("store/real.mor", pc.Folder() / "LESSON.MOR");
      // The fault lets through 2 of the 8 bytes of "new text", so the replace fails after writing
      // has begun.
      if (fails) pc.Files().FailNextReplaceAfter(2, EIO);
      const int e = ErrorOf([&] { pc.Files().WriteWhole("LESSON.MOR", "new text"); });
      EXPECT_EQ(e, fails ? err::kDeviceIoError : 0);
      EXPECT_TRUE(fs::is_symlink(fs::symlink_status(pc.Folder() / "LESSON.MOR")));
      // The link keeps its relative target text, not merely some link that still resolves.
      EXPECT_EQ(fs::read_symlink(pc.Folder() / "LESSON.MOR"), "store/real.mor");
      EXPECT_EQ(Contents(target), fails ? "old" : "new text");
      EXPECT_EQ(ModeOf(target), mode);
      // Nothing but the target is left in store, where the link leads.
      EXPECT_EQ(Entries(pc.Folder() / "store"), std::vector<std::string>{"real.mor"});
    }
  }
}

}  // namespace
}  // namespace keylark
