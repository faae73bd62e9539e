/*
 * Draws the frame every screen shares: rows blanked with 80 spaces, the two-row banner or a
 * centred title that spills onto the next row, and a colour scheme installed before the banner is
 * redrawn in it.
 */
#include "core/frame.h"

#include <algorithm>

namespace keylark {

void ApplyColourScheme(ProgramState& st, std::string& name) {
  // The empty name is written back, so the caller's scheme name reads "COL" afterwards.
  if (name.empty()) name = "COL";
  ColourScheme& c = st.ColourScheme;
  if (name == "COL") {
    c = {9, 7, 9, 0, 4, 3, 15, 3, 14, 9, 14};
  } else if (name == "BW") {
    c = {0, 0, 0, 7, 15, 7, 15, 7, 15, 0, 15};
  }
  st.Normal();
  ShowTitleLine(st, kNoticeLine, 1, 2);
}

void ClearRows(ProgramState& st, int first, int last) {
  const std::string blanks(80, ' ');
  for (int row = first; row <= last; ++row) st.WriteAt(row, 1, blanks);
}

void ShowTitleLine(ProgramState& st, const std::string& text, int /*spare*/, int row) {
  const int length = static_cast<int>(text.size());
  // A 35-character title starts at (80 - 35) / 2 - 1 = 21, and titles of 67 or more characters
  // fall back to column 5.
  const int column = std::max((80 - length) / 2 - 1, 5);
  if (text.empty() || text == kNoticeLine) {
    st.Colour(15, st.ColourScheme.HintBackground);
    ClearRows(st, 1, 2);
    st.WriteAt(1, 13, kBannerTitle);
    st.At(2, 18);
    st.WriteLine(text);
    st.Normal();
    return;
  }
  ClearRows(st, row, row + 1);
  st.Colour(15, st.ColourScheme.NormalBackground);
  st.At(row, column);
  st.WriteLine(text.substr(0, 70));
  if (length > 70) {
    // A rest wider than the screen (a learner's very long set, say) starts at
    // column 1 and is cut at the edge rather than wrapping.
    std::string rest = text.substr(70, 80);
    // With 75 characters, the 5-character rest goes to (80 - 5) / 2 - 1 = 36, and the resize keeps
    // any rest within column 80.
    const int restColumn = std::max((80 - static_cast<int>(text.size() - 70)) / 2 - 1, 1);
    rest.resize(std::min(rest.size(), static_cast<size_t>(81 - restColumn)));
    st.WriteAt(row + 1, restColumn, rest);
  }
  st.Normal();
}

}  // namespace keylark
