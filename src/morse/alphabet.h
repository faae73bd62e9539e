// The Morse alphabet and the text notation: every symbol, procedure signs
// included, is one character inside the system; users see and type prosigns in
// brackets ("[AR]" is held as "+").
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "core/program_state.h"

namespace keylark {

struct MorseRow {
  char symbol;
  std::string_view pattern;  // "i" dit, "a" dah
};
inline constexpr int kMorseRows = 52;
const std::array<MorseRow, kMorseRows>& MorseTable();
// The pattern of a symbol (upper case), or empty when the table has none.
std::string_view PatternOf(char symbol);

// Upper-cases text in place and leaves its internal form in NormalisedText; a
// symbol the table does not know is offered for retyping on rows 20 to 22.
void NormaliseText(ProgramState& st, std::string& text);
// The internal form of text without asking anyone: a group the table does not
// know becomes [ERR], as when the user lets it stand, and is passed to
// `unknown`. A backspace or Esc, which end a conversion that asks, is such a
// group here.
std::string NormalFormOf(const std::string& text,
                         const std::function<void(const std::string&)>& unknown = {});
// Leaves the bracket form of text in NormalisedText. The alphabet offers this
// form of the conversion, as the other text operations leave their results,
// although the screens use DisplayFormOf.
void DisplayForm(ProgramState& st, const std::string& text);
std::string DisplayFormOf(const std::string& text);
// Leaves text with one blank between every two characters in SpacedText.
void InsertSpaces(ProgramState& st, const std::string& text);
// "Insert spaces?" after the caller's question: the "Insert" hint and one key;
// I puts a blank between every two characters of text. Returns the key in
// capitals.
std::string AskInsertSpaces(ProgramState& st, std::string& text);
// Applies backspaces and tidies blanks next to line breaks and in runs.
void CleanTypedText(std::string& text);

}  // namespace keylark
