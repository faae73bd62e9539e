// Code page 437, the character set of the PC text screen, mapped to Unicode for
// the terminal and back for typed characters.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace keylark {

// The Unicode character that shows a code-page-437 byte (0 shows as a blank).
char32_t Cp437ToUnicode(uint8_t byte);
// The code-page-437 byte for a typed Unicode character, if there is one.
std::optional<uint8_t> UnicodeToCp437(char32_t ch);
// Appends the UTF-8 form of a Unicode character.
void AppendUtf8(std::string& out, char32_t ch);
// A code-page-437 text in UTF-8, as the screen shows it.
std::string Cp437ToUtf8(std::string_view bytes);
// A plain ASCII stand-in for terminals that cannot show the byte's glyph.
char Cp437ToAscii(uint8_t byte);

}  // namespace keylark
