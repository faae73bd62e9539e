/*
 * Drives InputField through a scripted keyboard. Each test queues keys in a fresh Harness, runs
 * the field at row 5, column 10, and checks the returned text, the echoed cells, the attribute or
 * the cursor.
 */
#include "toolkit/input_field.h"

#include "scenarios/support.h"

namespace keylark {
namespace {

using testing::Harness;

std::string Field(Harness& h, const std::string& initial, const std::string& filter, int width,
                  const std::string& keys) {
  // The keys are queued before the call because InputField reads them while it runs.
  h.pc.Type(keys);
  return InputField(h.st.Ui(), initial, 5, 10, filter, width);
}

TEST(InputField, FiltersRefuseTheirClassOnly) {
  struct Case {
    std::string filter;
    std::string keys;
    std::string result;
  };
  const Case cases[] = {
      {"n", "A/ a1-{Enter}", "a1-"}, {"a", "7+-.aB /{Enter}", "aB /"},
      {"m", "A7 +{Enter}", "A7 +"},  {"m", "{Up}{F1}{Home}x{Enter}", "x"},
      {"m", "{Enter}", ""},          {"m", "abc{Esc}", "\x1b"},
  };
  for (const auto& c : cases) {
    Harness h;
    EXPECT_EQ(Field(h, "", c.filter, 30, c.keys), c.result) << c.keys;
  }
}

TEST(InputField, FullFieldHidesTheCursorAndDropsFurtherKeys) {
  Harness h;
  h.pc.Type("abcdefgh");
  // Eight keys fill the eight-wide field with no Enter to follow, so the field asks for more input
  // than the script holds.
  EXPECT_THROW(InputField(h.st.Ui(), "", 5, 10, "m", 8), ScriptExhausted);
  EXPECT_FALSE(h.pc.Screen().CursorVisible());
  Harness g;
  // The ninth key is expected to be dropped and Backspace to remove "h", leaving seven characters
  // and a blank eighth cell.
  EXPECT_EQ(Field(g, "", "m", 8, "abcdefghi{Bksp}{Enter}"), "abcdefg");
  EXPECT_EQ(g.Text(5, 10, 8), "abcdefg ");
  EXPECT_FALSE(g.pc.Screen().CursorVisible());
}

TEST(InputField, InitialTextAndPasswordMode) {
  Harness h;
  EXPECT_EQ(Field(h, "JOE", "m", 30, "Y{Enter}"), "JOEY");
  Harness t;
  EXPECT_EQ(Field(t, "~x", "m", 30, "a{Enter}"), "a");
  Harness p;
  EXPECT_EQ(Field(p, "PW", "m", 8, "secre{Enter}"), "secre");
  // Only asterisks are echoed, and after Enter the cursor is expected at the start of the next
  // row.
  EXPECT_EQ(p.Text(5, 10, 8), "*****   ");
  EXPECT_EQ(p.pc.Screen().CursorRow(), 6);
  EXPECT_EQ(p.pc.Screen().CursorColumn(), 1);
  EXPECT_EQ(p.Attr(5, 10), Harness::A(7, 9));
}

}  // namespace
}  // namespace keylark
