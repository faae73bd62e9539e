#include "morse/alphabet.h"

#include <cctype>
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

std::string_view PatternOf(char symbol) {
  for (const auto& row : MorseTable()) {
    if (row.symbol == symbol) return row.pattern;
  }
  return {};
}

namespace {

const std::pair<const char*, char> kProsigns[] = {
    {"[AR]", '+'},  {"[AS]", '$'}, {"[BT]", '='}, {"[SOS]", '*'},
    {"[ERR]", '!'}, {"[SK]", '_'}, {"[KA]", '%'}, {"[KN]", '('},
};

}  // namespace

void NormaliseText(ProgramState& st, std::string& text) {
  st.NormalisedText.clear();
  text = UpperCase(text);
  const size_t n = text.size();
  size_t m = 1;
  while (m <= n) {
    std::string g(1, text[m - 1]);
    if (g[0] == '"') {
      g = "'";
    } else if (g[0] == '[') {
      size_t counted = 0;
      for (size_t k = 1; k <= 5; ++k) {
        ++counted;
        if (m + k > n) continue;
        g.push_back(text[m + k - 1]);
        if (text[m + k - 1] == ']') break;
      }
      m += counted;
    }
    for (;;) {
      for (const auto& [bracket, code] : kProsigns) {
        if (g == bracket) g = std::string(1, code);
      }
      if (g == "\r") g = "!";
      if (g == "\b" || g == key::kEscText) {
        st.NormalisedText = g;
        return;
      }
      if (g == " " || (g.size() == 1 && !PatternOf(g[0]).empty())) {
        st.NormalisedText += g;
        break;
      }
      ClearRows(st, 20, 21);
      st.Colour(15, st.ColourScheme.NormalBackground);
      st.At(20, 10);
      st.WriteLine((g + " invalid. 'Score' = Wrong [Err] unless you.....").substr(0, 71));
      st.At(21, 10);
      st.WriteLine("Press <R> to Retype");
      st.Normal();
      const std::string k = st.Pc().WaitKey();
      if (UpperCase(k) != "R") {
        st.NormalisedText += "!";
        ClearRows(st, 20, 22);
        break;
      }
      st.At(22, 10);
      st.Write(":-");
      g = st.Pc().ReadLine(true);
      if (!g.empty() && g[0] == '[' && g.back() != ']') g += "]";
      g = UpperCase(g);
      ClearRows(st, 20, 22);
    }
    ++m;
  }
}

std::string DisplayFormOf(const std::string& text) {
  std::string out;
  for (char raw : text) {
    const char c = UpperChar(raw);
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
    if (i > 0) out += ' ';
    out += text[i];
  }
  st.SpacedText = out;
}

std::string AskInsertSpaces(ProgramState& st, std::string& text) {
  ShowHint(st, "Insert");
  std::string k = UpperCase(st.Pc().WaitKey());
  if (k == "I") {
    InsertSpaces(st, text);
    text = st.SpacedText;
  }
  return k;
}

void CleanTypedText(std::string& text) {
  bool changed = true;
  while (changed) {
    changed = false;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\b') {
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
