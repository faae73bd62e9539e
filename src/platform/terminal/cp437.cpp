/*
 * Converts code page 437 bytes to Unicode, and Unicode back to bytes, using one table for bytes
 * below 32 and another for bytes from 128 up. Bytes from 32 to 126 map to themselves. Encodes code
 * points as UTF-8, and gives a single ASCII character for terminals that cannot show a glyph.
 */
#include "platform/terminal/cp437.h"

#include <array>

namespace keylark {
namespace {

constexpr std::array<char32_t, 32> kLow = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC'};

constexpr std::array<char32_t, 128> kHigh = {
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0'};

}  // namespace

char32_t Cp437ToUnicode(uint8_t byte) {
  // The byte ranges are handled in order: 0 to 31 via kLow, 127 on its own, 32 to 126 as
  // themselves, and the rest via kHigh at byte - 128.
  if (byte < 32) return kLow[byte];
  if (byte == 127) return U'\u2302';
  if (byte < 128) return byte;
  return kHigh[byte - 128];
}

void AppendUtf8(std::string& out, char32_t ch) {
  const auto add = [&](uint32_t v) { out += static_cast<char>(v); };
  const auto c = static_cast<uint32_t>(ch);
  if (c < 0x80) {
    add(c);
  } else if (c < 0x800) {
    // Example: U+00E9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
    add(0xC0 | (c >> 6));
    add(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    add(0xE0 | (c >> 12));
    add(0x80 | ((c >> 6) & 0x3F));
    add(0x80 | (c & 0x3F));
  } else {
    add(0xF0 | (c >> 18));
    add(0x80 | ((c >> 12) & 0x3F));
    add(0x80 | ((c >> 6) & 0x3F));
    add(0x80 | (c & 0x3F));
  }
}

std::string Cp437ToUtf8(std::string_view bytes) {
  std::string out;
  // Each byte gives at least one UTF-8 byte, so this reserves a lower bound on the output size.
  out.reserve(bytes.size());
  for (const char b : bytes) AppendUtf8(out, Cp437ToUnicode(static_cast<uint8_t>(b)));
  return out;
}

std::optional<uint8_t> UnicodeToCp437(char32_t ch) {
  // Everything below 128 maps to itself, including control codes, so the kLow glyphs and the byte
  // 127 glyph do not map back to their bytes. Above 128, the first match in kHigh wins.
  if (ch < 128) return static_cast<uint8_t>(ch);
  for (int i = 0; i < 128; ++i) {
    if (kHigh[i] == ch) return static_cast<uint8_t>(128 + i);
  }
  return std::nullopt;
}

char Cp437ToAscii(uint8_t byte) {
  // Printable ASCII passes through unchanged. The listed bytes take their cases before the
  // default's range test, so 179, for example, gives '|' rather than '+'.
  if (byte >= 32 && byte < 127) return static_cast<char>(byte);
  switch (byte) {
    case 179:
    case 180:
    case 181:
    case 182:
    case 186:
    case 185:
    case 195:
    case 198:
    case 199:
    case 204:
      return '|';
    case 196:
    case 205:
      return '-';
    case 176:
    case 177:
    case 178:
    case 219:
    case 220:
    case 221:
    case 222:
    case 223:
    case 254:
      return '#';
    case 174:
      return '<';
    case 175:
      return '>';
    case 20:
      // The editor's line-break mark; a slash would read as one, but the slash
      // is a Morse character and could be in the text.
      return '\\';
    case 0:
    case 255:
      return ' ';
    default:
      // Bytes 179 to 218 not listed above become '+'. Any other byte becomes '?'.
      if (byte >= 179 && byte <= 218) return '+';
      return '?';
  }
}

}  // namespace keylark
