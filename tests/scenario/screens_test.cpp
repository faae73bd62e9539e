// What the screens show in their corners: long lines, long files, many files,
// and nothing left behind that no longer belongs.
#include "tests/support.h"

namespace keylark {
namespace {

using testing::Harness;

TEST(Screens, ATypedGroupLineLongerThanItsRowPushesTheNextLineBelowIt) {
  Harness h{Harness::kFresh};
  const std::string longLine(100, 'x');  // row 13 from column 10, then 29 on row 14
  // Practice > Type and listen, no changes, groups; no last group yet.
  h.pc.Type("xpt{Enter}g" + longLine + "{Enter}abc{Enter}");
  EXPECT_THROW(MainProgram(h.st), ScriptExhausted);
  EXPECT_EQ(h.Text(14, 1, 29), std::string(29, 'x'));
  EXPECT_EQ(h.Text(15, 10, 3), "abc");

  Harness g{Harness::kFresh};
  g.pc.Type("xpt{Enter}g" + longLine + "{Enter}abc{Enter}{Enter}");
  EXPECT_THROW(MainProgram(g.st), ScriptExhausted);
  EXPECT_EQ(g.Read("GROUP.DAT"), longLine + "\r\nabc\r\n");
}

}  // namespace
}  // namespace keylark
