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

constexpr char kGuillemet = static_cast<char>(174);  // also the editor's end mark

TEST(Screens, AGuillemetInsideATextIsDrawnAsItselfAndOnlyTheEndMarkEndsTheRepaint) {
  Harness h{Harness::kFresh};
  h.Put("Q.MOR", std::string("QR") + kGuillemet + "ST UV\r\nSECOND\r\n");
  h.pc.Type("xft{Enter}");  // Files > Edit contents, the file
  EXPECT_THROW(MainProgram(h.st), ScriptExhausted);
  EXPECT_EQ(h.Text(6, 10, 8), std::string("QR") + kGuillemet + "ST UV");
  EXPECT_EQ(h.Attr(6, 12), Harness::A(0, h.st.ColourScheme.HintBackground));  // as text
  EXPECT_EQ(h.pc.Screen().CharAt(6, 18), 20);                                 // the line break
  EXPECT_EQ(h.Text(6, 19, 7), std::string("SECOND") + kGuillemet);

  // Typed in the middle of a line, it leaves the rest of the text in view.
  Harness g{Harness::kFresh};
  g.Put("Q.MOR", "ABCDEF\r\n");
  g.pc.Type("xft{Enter}{Right}{Right}");
  g.pc.Type(std::string(1, kGuillemet));
  EXPECT_THROW(MainProgram(g.st), ScriptExhausted);
  EXPECT_EQ(g.Text(6, 10, 8), std::string("AB") + kGuillemet + "CDEF" + kGuillemet);
}

TEST(Screens, AGuillemetThatEndsATextIsSavedWithIt) {
  Harness h{Harness::kFresh};
  h.Put("Q.MOR", std::string("AB") + kGuillemet + "\r\n");
  // Files > Edit contents, the file, Esc Esc, Enter saves over it; Esc Esc back.
  h.RunProgram("xft{Enter}{Esc}{Esc}{Enter}{Esc}qq");
  EXPECT_EQ(h.Read("Q.MOR"), std::string("AB") + kGuillemet + "\r\n");
}

}  // namespace
}  // namespace keylark
