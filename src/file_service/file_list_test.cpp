/*
 * Checks that any key but E lists practice files and that E lists result files, both ending at the
 * press-any-key message.
 */
#include "file_service/file_list.h"

#include "scenarios/support.h"

namespace keylark {
namespace {

using testing::Harness;

TEST(FileListService, ListsPracticeOrResultFiles) {
  Harness h;
  h.Put("ONE.MOR", "x");
  h.Put("TWO.MRR", "x");
  h.pc.Type("x");
  EXPECT_THROW(FileListService(h.st), ScriptExhausted);
  EXPECT_EQ(h.Text(5, 10, 51), "List of Files '********.MOR' in current directory:-");
  EXPECT_EQ(h.Text(7, 4, 8), "ONE     ");
  EXPECT_EQ(h.Text(25, 10, 7), " Press ");
  Harness r;
  r.Put("TWO.MRR", "x");
  // The space answers the closing message, so this call returns.
  r.pc.Type("e ");
  FileListService(r.st);
  EXPECT_EQ(r.Text(7, 4, 8), "TWO     ");
}

}  // namespace
}  // namespace keylark
