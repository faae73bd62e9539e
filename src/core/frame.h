// The screen frame every screen shares: banner on rows 1-2, working area 3-23,
// hint line 24-25, and the two colour schemes.
#pragma once

#include <string>

#include "core/program_state.h"

namespace keylark {

// Banner row 2 text; the menu bar covers it once the menu is up.
inline constexpr const char* kNoticeLine = "Morse code practice, tests and examinations";
inline constexpr const char* kBannerTitle = "++++ Vantrell's KEYLARK ++++";

// Fills the slots from "COL" or "BW" (empty means "COL"; other names keep the
// slots), sets colour 7 on the normal background and redraws the banner.
void ApplyColourScheme(ProgramState& st, std::string& name);
// Blanks rows first..last in the current colours.
void ClearRows(ProgramState& st, int first, int last);
// The banner (empty text or the notice line) or a centred screen title. The
// spare argument is part of the procedure as every screen calls it, though
// nothing reads it; callers pass 1.
void ShowTitleLine(ProgramState& st, const std::string& text, int spare, int row);

}  // namespace keylark
