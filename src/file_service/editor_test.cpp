/*
 * Drives the editor with scripted keys in a 12-row, 60-column rectangle (rows 9 to 20, columns 10
 * to 70), then checks the screen, the edited string and the saved files. Editing ends only after
 * Esc twice. The fixture's Edit therefore runs until the harness throws ScriptExhausted for lack
 * of keys, which leaves the screen ready to inspect. The finishing tests script the whole dialogue
 * so EditText returns, except where a prompt is left waiting and the throw is expected.
 */
#include "file_service/editor.h"

#include "scenarios/support.h"

namespace keylark {
namespace {

using testing::Harness;

class EditorTest : public ::testing::Test {
 protected:
  Harness h;
  std::string text;
  // Runs the editor until the script runs out.
  void Edit(const std::string& keys, const std::string& target = "x") {
    h.pc.Type(keys);
    // Text fills 60 columns per row, since the width is right minus left; column 70 never holds
    // text.
    EXPECT_THROW(EditText(h.st, 9, 20, 10, 70, text, target), ScriptExhausted);
  }
};

TEST_F(EditorTest, TypedLettersBecomeCapitalsBeforeTheEndMark) {
  Edit("abc");
  EXPECT_EQ(h.Text(9, 10, 3), "ABC");
  EXPECT_EQ(h.pc.Screen().CharAt(9, 13), 174);
  EXPECT_EQ(h.Attr(9, 13),
            Harness::A(h.st.ColourScheme.MarkerForeground, h.st.ColourScheme.HintBackground));
  // Column 69 is the last text column; past the text it is padded with blanks in the marker
  // colours.
  EXPECT_EQ(h.Attr(9, 69),
            Harness::A(h.st.ColourScheme.MarkerForeground, h.st.ColourScheme.HintBackground));
  EXPECT_EQ(h.Attr(9, 10), Harness::A(0, h.st.ColourScheme.HintBackground));
  // The top row's margin is overwritten with "Line #".
  EXPECT_EQ(h.Text(9, 2, 6), "Line #");
}

TEST_F(EditorTest, EnterIsALineBreakMarkInTheSameRow) {
  Edit("a{Enter}b");
  // Enter is stored as '\r' and drawn as glyph 20 in the same row, not as a new row.
  EXPECT_EQ(h.pc.Screen().CharAt(9, 11), 20);
  EXPECT_EQ(h.Text(9, 12, 1), "B");
}

TEST_F(EditorTest, TheFiftyNinthCharacterMovesTheCursorToTheNextRow) {
  // After 59 characters the cursor already sits on the next row, though the 60th character still
  // lands in column 69.
  Edit(std::string(59, 'x'));
  EXPECT_EQ(h.pc.Screen().CursorRow(), 10);
  EXPECT_EQ(h.pc.Screen().CursorColumn(), 10);
  Harness g;
  std::string t;
  g.pc.Type(std::string(60, 'y'));
  EXPECT_THROW(EditText(g.st, 9, 20, 10, 70, t, "x"), ScriptExhausted);
  EXPECT_EQ(g.Text(9, 69, 1), "Y");
  EXPECT_EQ(g.pc.Screen().CharAt(10, 10), 174);
}

TEST_F(EditorTest, MarginNumbersAndEdgesOfTheText) {
  // 720 characters fill 12 rows exactly, so the mark starts a 13th; rows 13 and 18 show line
  // numbers 5 and 10.
  text = std::string(size_t{60} * 12, 'Q');
  Edit("{Right}{Left}{Left}");
  EXPECT_EQ(h.Text(13, 2, 2), " 5");
  EXPECT_EQ(h.Text(18, 2, 2), "10");
  EXPECT_EQ(h.pc.Screen().CursorColumn(), 10);  // Left at the first character stays
}

TEST_F(EditorTest, BackspaceAndDelete) {
  Edit("abcd{Bksp}{Left}{Left}{Del}");
  EXPECT_EQ(h.Text(9, 10, 2), "AC");
  EXPECT_EQ(h.pc.Screen().CharAt(9, 12), 174);
}

TEST(EditorFinishing, AnyKeyButEscGoesBackAndANewFileIsSavedInCapitals) {
  Harness h;
  std::string text;
  // The x after the first Esc only dismisses the question and is not inserted; Enter is kept as a
  // bare '\r'.
  h.pc.Type("ab{Esc}x{Enter}cd{Esc}{Esc}lesson{Enter}");
  EditText(h.st, 9, 20, 10, 70, text, "x");
  EXPECT_EQ(text, "AB\rCD");
  EXPECT_EQ(h.Read("LESSON.MOR"), "AB\rCD\r\n");
  EXPECT_EQ(h.pc.Screen().ScrollTop(), 3);
}

TEST(EditorFinishing, EmptyNameAsksToContinueWithoutSavingAndBadNamesAskAgain) {
  Harness h;
  std::string text;
  h.pc.Type("a{Esc}{Esc}{Enter}");
  EXPECT_THROW(EditText(h.st, 9, 20, 10, 70, text, "x"), ScriptExhausted);
  EXPECT_EQ(h.Text(14, 11, 38), "<ESC> to continue without saving . . .");
  Harness g;
  // A key other than Esc at the without-saving question returns to the name prompt, where Esc
  // gives the text up.
  g.pc.Type("a{Esc}{Esc}{Enter}x{Esc}");
  EditText(g.st, 9, 20, 10, 70, text, "x");
  EXPECT_EQ(g.st.SaveAnswer, "\x1b");
  Harness b;
  std::string t2;
  // a-b is rejected and the prompt comes back; the text is then saved under the second name.
  b.pc.Type("a{Esc}{Esc}a-b{Enter}kgood{Enter}");
  EditText(b.st, 9, 20, 10, 70, t2, "x");
  EXPECT_TRUE(b.Exists("GOOD.MOR"));
}

TEST(EditorFinishing, ExistingFileIsSavedOverAndTheSecuredSystemNeedsItsPassword) {
  Harness h;
  h.Put("OLD.MOR", "X\r\n");
  h.st.SystemSecured = -1;
  h.st.SecurePassword = "pw";
  std::string text = "X";
  // End puts the cursor on the end mark so y appends; the wrong password is simply asked for
  // again.
  h.pc.Type("{End}y{Esc}{Esc}bad{Enter}pw{Enter}{Enter}");
  EditText(h.st, 6, 22, 10, 70, text, "OLD.MOR");
  EXPECT_EQ(h.st.SystemSecured, 0);
  EXPECT_EQ(h.Read("OLD.MOR"), "XY\r\n");
}

TEST(EditorFinishing, TestAnswersAreSavedAsAResultFile) {
  Harness h;
  h.st.CandidateName = "Jo";
  std::string text = "ABC";
  // With an empty target the typed name gets .MRR and a result record is written.
  h.pc.Type("{Esc}{Esc}t1{Enter}");
  EditText(h.st, 6, 22, 10, 70, text, "");
  EXPECT_EQ(h.st.SaveAnswer, "T1.MRR");
  EXPECT_NE(h.Read("T1.MRR").find("\"Jo\""), std::string::npos);
  EXPECT_NE(h.Read("T1.MRR").find("\"ABC\"\r\n"), std::string::npos);
}

}  // namespace
}  // namespace keylark
