/*
 * Holds the table of symbols with their patterns and turns typed text into the form the program
 * sends, and back. Text is upper-cased and read group by group; a group is one character or a
 * bracketed prosign, which CodeOfGroup turns into a single character. For each group with no
 * pattern, NormaliseText asks on screen, while NormalFormOf marks it with "!" and reports it.
 * DisplayFormOf writes the prosigns out again, and CleanTypedText applies backspaces and trims
 * spaces.
 */
#include "morse/alphabet.h"

#include <cctype>
#include <optional>
#include <utility>

#include "core/frame.h"
#include "guidance/hints.h"
#include "platform/key_text.h"
#include "platform/upper_case.h"

namespace keylark {

const std::array<MorseRow, kMorseRows>& MorseTable() {
  static constexpr std::array<MorseRow, kMorseRows> kTable = {{
      {'A', "ia"},      {'B', "aiii"},      {'C', "aiai"},   {'D', "aii"},    {'E', "i"},
      {'F', "iiai"},    {'G', "aai"},       {'H', "iiii"},   {'I', "ii"},     {'J', "iaaa"},
      {'K', "aia"},     {'L', "iaii"},      {'M', "aa"},     {'N', "ai"},     {'O', "aaa"},
      {'P', "iaai"},    {'Q', "aaia"},      {'R', "iai"},    {'S', "iii"},    {'T', "a"},
      {'U', "iia"},     {'V', "iiia"},      {'W', "iaa"},    {'X', "aiia"},   {'Y', "aiaa"},
      {'Z', "aaii"},    {'0', "aaaaa"},     {'1', "iaaaa"},  {'2', "iiaaa"},  {'3', "iiiaa"},
      {'4', "iiiia"},   {'5', "iiiii"},     {'6', "aiiii"},  {'7', "aaiii"},  {'8', "aaaii"},
      {'9', "aaaai"},   {'?', "iiaaii"},    {',', "aaiiaa"}, {'.', "iaiaia"}, {'/', "aiiai"},
      {'-', "aiiiia"},  {'!', "iiiiiiii"},  {'$', "iaiii"},  {'=', "aiiia"},  {'+', "iaiai"},
      {'_', "iiiaia"},  {'*', "iiiaaaiii"}, {':', "aaaiii"}, {'%', "aiaia"},  {'(', "aiaai"},
      {'\'', "iaiiai"}, {')', "aiaaia"},
  }};
  return kTable;
}

// A symbol absent from the table gets an empty pattern, which is how IsSendable rejects it.
std::string_view PatternOf(char symbol) {
  for (const auto& row : MorseTable()) {
    if (row.symbol == symbol) return row.pattern;
  }
  return {};
}

namespace {

// The brackets are in upper case because each group is upper-cased before it is compared, so
// "[Err]" typed in any case matches.
const std::pair<const char*, char> kProsigns[] = {
    {"[AR]", '+'},  {"[AS]", '$'}, {"[BT]", '='}, {"[SOS]", '*'},
    {"[ERR]", '!'}, {"[SK]", '_'}, {"[KA]", '%'}, {"[KN]", '('},
};

}  // namespace

namespace {

// The next group of the upper-cased text at m (1-based): one character, or a
// "[" with at most five more, through the first "]". m moves to the group's
// last character (past the end of the text when the group was cut short).
std::string NextGroup(const std::string& text, size_t& m) {
  const size_t n = text.size();
  std::string g(1, text[m - 1]);
  if (g[0] == '"') {
    g = "'";
  } else if (g[0] == '[') {
    // counted grows on every pass, even past the end, so a bracket left open at the end moves m
    // beyond the text and ends the caller's loop. For "[SOS]X" at m 1 the loop stops at k 4,
    // leaving m at 5 on "]". For "[AB" it runs to 5 and m becomes 6.
    size_t counted = 0;
    for (size_t k = 1; k <= 5; ++k) {
      ++counted;
      if (m + k > n) continue;
      g.push_back(text[m + k - 1]);
      if (text[m + k - 1] == ']') break;
    }
    m += counted;
  }
  return g;
}

// A prosign in brackets becomes its code, a line break [ERR].
std::string CodeOfGroup(std::string g) {
  for (const auto& [bracket, code] : kProsigns) {
    if (g == bracket) g = std::string(1, code);
  }
  if (g == "\r") g = "!";
  return g;
}

bool IsSendable(const std::string& g) {
  return g == " " || (g.size() == 1 && !PatternOf(g[0]).empty());
}

// Rows 20 to 22: the group is not Morse; R lets the user retype it. Returns
// the retyped group, or nullopt when the user let it stand as [ERR].
std::optional<std::string> OfferRetype(ProgramState& st, const std::string& g) {
  ClearRows(st, 20, 21);
  st.Colour(15, st.ColourScheme.NormalBackground);
  st.At(20, 10);
  st.WriteLine((g + " invalid. 'Score' = Wrong [Err] unless you.....").substr(0, 71));
  st.At(21, 10);
  st.WriteLine("Press <R> to Retype");
  st.Normal();
  const std::string k = st.Pc().WaitKey();
  if (UpperCase(k) != "R") {
    ClearRows(st, 20, 22);
    return std::nullopt;
  }
  st.At(22, 10);
  st.Write(":-");
  std::string typed = st.Pc().ReadLine(true);
  // An unclosed bracket is closed, so "[ar" becomes "[AR]" and then the prosign's code when the
  // loop tries it again.
  if (!typed.empty() && typed[0] == '[' && typed.back() != ']') typed += "]";
  ClearRows(st, 20, 22);
  return UpperCase(typed);
}

}  // namespace

void NormaliseText(ProgramState& st, std::string& text) {
  st.NormalisedText.clear();
  text = UpperCase(text);
  for (size_t m = 1; m <= text.size(); ++m) {
    std::string g = NextGroup(text, m);
    for (;;) {
      g = CodeOfGroup(g);
      // A Backspace or Esc group abandons the text, and NormalisedText then holds only that key.
      if (g == "\b" || g == key::kEscText) {
        st.NormalisedText = g;
        return;
      }
      if (IsSendable(g)) {
        st.NormalisedText += g;
        break;
      }
      // Until the group is sendable or the user declines, each retyped group goes through the same
      // checks and may be offered for retyping again.
      const std::optional<std::string> retyped = OfferRetype(st, g);
      if (!retyped) {
        st.NormalisedText += "!";
        break;
      }
      g = *retyped;
    }
  }
}

std::string NormalFormOf(const std::string& text,
                         const std::function<void(const std::string&)>& unknown) {
  std::string out;
  const std::string upper = UpperCase(text);
  for (size_t m = 1; m <= upper.size(); ++m) {
    const std::string g = CodeOfGroup(NextGroup(upper, m));
    if (IsSendable(g)) {
      out += g;
    } else {
      // This runs without the screen: each unknown group becomes "!" and is passed to unknown,
      // which may be empty. "a[xy]b" gives "A!B" with "[XY]" reported.
      if (unknown) unknown(g);
      out += '!';
    }
  }
  return out;
}

std::string DisplayFormOf(const std::string& text) {
  std::string out;
  for (char raw : text) {
    const char c = UpperChar(raw);
    // This reverses the prosign codes of CodeOfGroup and turns the apostrophe back into a double
    // quote. So "A+B'" becomes A[AR]B followed by a double quote.
    switch (c) {
      case '\'':
        out += '"';
        break;
      case '!':
        out += "[ERR]";
        break;
      case '+':
        out += "[AR]";
        break;
      case '$':
        out += "[AS]";
        break;
      case '=':
        out += "[BT]";
        break;
      case '*':
        out += "[SOS]";
        break;
      case '_':
        out += "[SK]";
        break;
      case '%':
        out += "[KA]";
        break;
      case '(':
        out += "[KN]";
        break;
      default:
        out += c;
        break;
    }
  }
  return out;
}

void DisplayForm(ProgramState& st, const std::string& text) {
  st.NormalisedText = DisplayFormOf(text);
}

void InsertSpaces(ProgramState& st, const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A space goes between each pair: "ABC" becomes "A B C", and the empty text stays empty.
    if (i > 0) out += ' ';
    out += text[i];
  }
  st.SpacedText = out;
}

std::string AskInsertSpaces(ProgramState& st, std::string& text) {
  ShowHint(st, hint::kInsertSpaces);
  // The key is returned upper-cased whatever it was; the text changes only on I.
  std::string k = UpperCase(st.Pc().WaitKey());
  if (k == "I") {
    InsertSpaces(st, text);
    text = st.SpacedText;
  }
  return k;
}

void CleanTypedText(std::string& text) {
  // Each edit restarts the scan from the start until a pass changes nothing. For "AB\b  C\r ", the
  // backspace removes itself and B, the double space becomes one, and the space after the line
  // break goes, leaving "A C\r".
  bool changed = true;
  while (changed) {
    changed = false;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\b') {
        // A backspace with nothing before it is simply dropped.
        if (i == 0) {
          text.erase(0, 1);
        } else {
          text.erase(i - 1, 2);
        }
        changed = true;
        break;
      }
      if (text[i] == ' ' && i > 0 && text[i - 1] == '\r') {
        text.erase(i, 1);
        changed = true;
        break;
      }
      if (text[i] == ' ' && i + 1 < text.size() && text[i + 1] == '\r') {
        text.erase(i, 1);
        changed = true;
        break;
      }
      if (text[i] == ' ' && i + 1 < text.size() && text[i + 1] == ' ') {
        text.erase(i, 1);
        changed = true;
        break;
      }
    }
  }
}

}  // namespace keylark
