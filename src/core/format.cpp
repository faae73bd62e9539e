/*
 * Formats numbers as screen and file text, leaving rounding and padding to snprintf and then
 * fixing up the leading zero, the sign place and an overflowing field.
 */
#include "core/format.h"

#include <cmath>
#include <cstdio>

namespace keylark {

std::string NumberText(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.7G", std::fabs(value));
  std::string digits = buffer;
  // Seven significant digits, no leading zero before the point.
  if (digits.size() > 1 && digits[0] == '0' && digits[1] == '.') digits.erase(0, 1);
  if (digits == "0" || value == 0.0) digits = "0";
  // For example, -0.25 prints as "0.25", loses its zero and comes back as "-.25 ".
  return std::string(value < 0 ? "-" : " ") + digits + " ";
}

std::string FixedText(double value, int width, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%*.*f", width, decimals, value);
  std::string out = buffer;
  // snprintf only pads and never cuts, so 12345.6 at width 6 with one decimal gives 7 characters
  // and becomes "%12345.6".
  if (static_cast<int>(out.size()) > width) out = "%" + out;
  return out;
}

}  // namespace keylark
