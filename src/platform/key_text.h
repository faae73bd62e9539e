// Keys as the program compares them: a key is a text of one byte, or of a
// zero byte and a scan code (platform/platform.h).
#pragma once

#include <string_view>

namespace keylark::key {

// The Esc key; also what an input field or the file chooser leaves when the
// user gave up, and the answer a save prompt takes as "no save".
inline constexpr std::string_view kEscText{"\x1b", 1};

}  // namespace keylark::key
