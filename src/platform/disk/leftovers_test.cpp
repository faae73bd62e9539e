/*
 * Checks which names count as leftovers of either kind, and that removal in a private temporary
 * folder deletes only old plain files of those shapes.
 */
#include "platform/disk/leftovers.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

namespace keylark {
namespace {

namespace fs = std::filesystem;

TEST(SaveLeftovers, OnlyNamesOfTheShapeASaveWrites) {
  for (const char* name : {"MORSE.DTA.tmp~", "GROUP.DAT.tmp~", "ABCDEFGH.MOR.tmp~", "x.tmp~",
                           "results.mrr.tmp~", "DIR.DIR.tmp~"}) {
    EXPECT_TRUE(IsSaveLeftoverName(name)) << name;
  }
  // Each of these is refused for one of these reasons: the base or extension is too long, there is
  // a second dot after the base, the name holds a blank, a dot has nothing after it, or the suffix
  // is missing or in capitals.
  for (const char* name :
       {".tmp~", "MORSE.DTA", "MORSE.DTA.tmp", "LONGNAMES.MOR.tmp~", "A.LONG.tmp~", "A.B.C.tmp~",
        "my notes.tmp~", "A..tmp~", "NOTES.MOR~", "NOTES.MOR.TMP~"}) {
    EXPECT_FALSE(IsSaveLeftoverName(name)) << name;
  }
}

TEST(SaveLeftovers, TheTemporaryFileOfASoundFileIsOneToo) {
  for (const char* name :
       {"lesson.wav.a1B2c3.tmp~", "My Lesson.flac.XXXXXX.tmp~", "x.000000.tmp~"}) {
    EXPECT_TRUE(IsSoundLeftoverName(name)) << name;
  }
  // Each of these fails for one of these reasons: five or seven unique characters, nothing before
  // the dot, a character that is not a letter or digit, or a wrong suffix.
  for (const char* name : {"lesson.wav", "lesson.wav.a1B2c.tmp~", "lesson.wav.a1B2c3d.tmp~",
                           ".a1B2c3.tmp~", "lesson.wav.a1-2c3.tmp~", "lesson.wav.a1B2c3.tmp"}) {
    EXPECT_FALSE(IsSoundLeftoverName(name)) << name;
  }
}

TEST(SaveLeftovers, RemovesOldLeftoversOnly) {
  std::string pattern = (fs::temp_directory_path() / "keylark-leftovers-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path folder = pattern;
  // Five minutes back, well past the default 60 seconds, so files set to this time count as
  // settled.
  const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(5);
  auto put = [&](const char* name, bool isOld) {
    std::ofstream(folder / name) << "x";
    if (isOld) fs::last_write_time(folder / name, old);
  };
  put("MORSE.DTA.tmp~", true);
  put("LESSON.MOR.tmp~", false);  // a save under way in another copy of the program
  put("LESSON.MOR", true);
  put("long file name.txt.tmp~", true);
  put("lesson.wav.Ab12Cd.tmp~", true);   // a rendering that was killed
  put("lesson.ogg.Xy34Zw.tmp~", false);  // a rendering under way
  fs::create_directory(folder / "OLD.DIR.tmp~");
  fs::last_write_time(folder / "OLD.DIR.tmp~", old);
  fs::create_symlink(folder / "LESSON.MOR", folder / "LINK.MOR.tmp~");

  RemoveSaveLeftovers(folder);

  EXPECT_FALSE(fs::exists(folder / "MORSE.DTA.tmp~"));
  EXPECT_FALSE(fs::exists(folder / "lesson.wav.Ab12Cd.tmp~"));
  // Each of these survives for its own reason: it is too young, has no suffix, has a blank in its
  // name, is a folder, or is a link.
  for (const char* kept : {"LESSON.MOR.tmp~", "LESSON.MOR", "long file name.txt.tmp~",
                           "OLD.DIR.tmp~", "LINK.MOR.tmp~", "lesson.ogg.Xy34Zw.tmp~"}) {
    // symlink_status checks the link itself, since its target LESSON.MOR exists either way.
    EXPECT_TRUE(fs::exists(fs::symlink_status(folder / kept))) << kept;
  }
  RemoveSaveLeftovers(folder / "no such folder");  // nothing to do, no failure
  fs::remove_all(folder);
}

}  // namespace
}  // namespace keylark
