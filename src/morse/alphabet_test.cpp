/*
 * Checks the Morse table and the text conversions against fixed examples, each run on its own
 * Harness. The Harness's scripted keys answer the retype prompt that NormaliseText shows for an
 * unknown group. NormaliseText leaves its result in st.NormalisedText and only upper-cases the
 * caller's text. NormalFormOf must match NormaliseText when every prompt is answered N.
 */
#include "morse/alphabet.h"

#include <algorithm>
#include <set>
#include <vector>

#include "scenarios/support.h"

namespace keylark {
namespace {

using testing::Harness;

// Fifty-two distinct symbols show that no symbol appears twice, and fixed rows pin the order:
// index 26 is the first digit after the 26 letters.
TEST(MorseTable, FiftyTwoRowsInTheirBindingOrder) {
  const auto& t = MorseTable();
  std::set<char> symbols;
  for (const auto& row : t) symbols.insert(row.symbol);
  EXPECT_EQ(symbols.size(), 52U);
  EXPECT_EQ(t[0].symbol, 'A');
  EXPECT_EQ(t[0].pattern, "ia");
  EXPECT_EQ(t[26].symbol, '0');
  EXPECT_EQ(t[41].symbol, '!');
  EXPECT_EQ(t[41].pattern, "iiiiiiii");
  EXPECT_EQ(t[46].pattern, "iiiaaaiii");
  EXPECT_EQ(t[50].symbol, '\'');
  EXPECT_EQ(t[51].symbol, ')');
  EXPECT_EQ(PatternOf(' '), "");
  EXPECT_EQ(PatternOf('a'), "");  // the table holds capitals only
}

TEST(NormaliseText, BracketFormsQuotesAndCase) {
  struct Case {
    std::string in;
    std::string out;
  };
  // A backspace or Esc anywhere makes the whole result that one character, as "AB\bC" gives "\b";
  // a carriage return becomes '!'.
  const Case cases[] = {
      {"cq [ar]", "CQ +"},
      {"\"hi\"", "'HI'"},
      {"[as][bt][sos][err][sk][ka][kn]", "$=*!_%("},
      {"a\rb", "A!B"},
      {"AB\bC", "\b"},
      {"x\x1b", "\x1b"},
      {"", ""},
  };
  for (const auto& c : cases) {
    Harness h;
    std::string text = c.in;
    NormaliseText(h.st, text);
    EXPECT_EQ(h.st.NormalisedText, c.out) << c.in;
  }
  // The caller's text is upper-cased but keeps its bracket form.
  Harness h;
  std::string text = "cq [ar]";
  NormaliseText(h.st, text);
  EXPECT_EQ(text, "CQ [AR]");
}

TEST(NormaliseText, UnknownSymbolOffersARetypeOrCountsAsError) {
  Harness h;
  std::string text = "a[xy]b";
  // N lets [XY] stand as [ERR], held as '!', and the prompt rows are cleared afterwards.
  h.pc.Type("n");
  NormaliseText(h.st, text);
  EXPECT_EQ(h.st.NormalisedText, "A!B");
  EXPECT_EQ(h.Row(20), std::string(80, ' '));  // cleared again

  Harness r;
  std::string again = "[xy]";
  // R and a retyped group replace the unknown group; the closing bracket may be left out.
  r.pc.Type("r[kn{Enter}");
  NormaliseText(r.st, again);
  EXPECT_EQ(r.st.NormalisedText, "(");

  Harness p;
  std::string shown = "[xy]";
  // With no keys scripted, the prompt's wait throws, leaving the prompt on screen to be read.
  p.pc.Type("");
  EXPECT_THROW(NormaliseText(p.st, shown), ScriptExhausted);
  EXPECT_EQ(p.Text(20, 10, 51), "[XY] invalid. 'Score' = Wrong [Err] unless you.....");
  EXPECT_EQ(p.Text(21, 10, 19), "Press <R> to Retype");
}

TEST(NormaliseText, OpenBracketTakesAtMostFiveMoreCharacters) {
  Harness h;
  std::string text = "[abcdefg";
  h.pc.Type("x");
  NormaliseText(h.st, text);
  // "[ABCDE" is one invalid group; F and G follow as themselves.
  EXPECT_EQ(h.st.NormalisedText, "!FG");
  Harness tail;
  // An unclosed group at the end of the text is still one group, giving a single '!'.
  std::string end = "[a";
  tail.pc.Type("x");
  NormaliseText(tail.st, end);
  EXPECT_EQ(tail.st.NormalisedText, "!");
}

TEST(NormalFormOf, IsTheFormTheUserGetsByLettingEveryUnknownGroupStand) {
  for (const std::string text : {"cq [ar] de \"k1\"", "a[xy]b{c}", "[abcdefg", "[a", "x\rz",
                                 "ab\bc", "x\x1b", "\xC3\xA9", "[sos] [err] [kn]", ""}) {
    Harness h;
    // Thirty-two N keys cover every prompt these cases can raise.
    h.pc.Type(std::string(32, 'n'));
    std::string asked = text;
    NormaliseText(h.st, asked);
    std::vector<std::string> unknown;
    const std::string quiet =
        NormalFormOf(text, [&](const std::string& group) { unknown.push_back(group); });
    // A backspace or Esc ends the conversion that asks; here it is a group
    // like any other that is not Morse.
    if (h.st.NormalisedText == "\b" || h.st.NormalisedText == "\x1b") {
      EXPECT_NE(quiet.find('!'), std::string::npos) << text;
      continue;
    }
    EXPECT_EQ(quiet, h.st.NormalisedText) << text;
    // Each '!' comes from an unknown group, a carriage return or a literal [err]; "x\rz" gives one
    // '!' with no unknown group.
    EXPECT_EQ(static_cast<size_t>(std::count(quiet.begin(), quiet.end(), '!')),
              unknown.size() + static_cast<size_t>(std::count(text.begin(), text.end(), '\r')) +
                  (text.find("[err]") != std::string::npos ? 1 : 0))
        << text;
  }
  std::vector<std::string> unknown;
  // Groups reach `unknown` upper-cased, and a lone '{' counts as a group.
  NormalFormOf("a[xy]b{", [&](const std::string& group) { unknown.push_back(group); });
  EXPECT_EQ(unknown, (std::vector<std::string>{"[XY]", "{"}));
}

TEST(DisplayForm, BracketFormsAndTheQuotationMark) {
  EXPECT_EQ(DisplayFormOf("+=!"), "[AR][BT][ERR]");
  EXPECT_EQ(DisplayFormOf("'"), "\"");
  EXPECT_EQ(DisplayFormOf("cq$*_%("), "CQ[AS][SOS][SK][KA][KN]");
  Harness h;
  InsertSpaces(h.st, "ABC");
  EXPECT_EQ(h.st.SpacedText, "A B C");
  InsertSpaces(h.st, "");
  EXPECT_EQ(h.st.SpacedText, "");
}

TEST(CleanTypedText, BackspacesAndBlanks) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"AB\bC", "AC"},   {"A  B", "A B"}, {"A \r B", "A\rB"},         {"\bAB", "AB"},
      {"A\b\b\bB", "B"}, {" A ", " A "},  {"A    \r\r  B", "A\r\rB"}, {"AB\r\bC", "ABC"},
  };
  for (const auto& c : cases) {
    std::string t = c.in;
    CleanTypedText(t);
    EXPECT_EQ(t, c.out);
  }
}

}  // namespace
}  // namespace keylark
