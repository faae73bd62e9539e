// What a printout puts on paper, as plain text for a print queue that sets
// text itself: the printer's control bytes are carried out here, so none of
// them reaches a queue that would print them as stray characters.
#pragma once

#include <string>
#include <string_view>

namespace keylark {

// Renders the bytes an Epson ESC/P printer would take as UTF-8 text, one line
// per printed line and a form feed between pages. Double width (SO ... DC4)
// becomes letters spaced out over the same columns; double strike (ESC G ...
// ESC H) becomes overstrike ("c", backspace, "c"), which text filters set in
// bold, or is left out when `overstrike` is false. A line that returns the
// carriage prints over itself; control bytes the printer ignores are dropped;
// a last page with nothing on it is not fed out.
std::string PrintoutAsText(std::string_view printout, bool overstrike);

}  // namespace keylark
