// Numbers as the screens and files write them.
#pragma once

#include <string>

namespace keylark {

// Unformatted: the sign place (a blank or a minus), up to seven significant
// digits, and one trailing blank: " 30 ", " 17.19444 ", "-5 ", " .5 ".
std::string NumberText(double value);
// A right-aligned field with `decimals` digits after the point, as a pattern of
// `width` characters such as "####.#"; a value too wide gets a leading "%".
std::string FixedText(double value, int width, int decimals);

}  // namespace keylark
