/*
 * Draws the 40-column start-up screen: two large block capitals built from coloured blank cells,
 * the rest of their words beside them, the name and version, and a prompt. It waits for one key,
 * then leaves the screen at 80 columns, cleared, with the scroll region reset for the next screen.
 */
#include "shell/title_screen.h"

#include <string>

#include "shell/main_program.h"

namespace keylark {
namespace {

// The maker's large capitals, drawn as blocks: V in columns 5-8, S in 22-26.
constexpr const char* kBigV[7] = {"X..X", "X..X", "X..X", "X..X", "X..X", ".XX.", ".XX."};
constexpr const char* kBigS[7] = {".XXXX", "X....", "X....", ".XXX.", "....X", "....X", "XXXX."};

}  // namespace

void ShowTitleScreen(ProgramState& st) {
  TextScreen& s = st.Screen();
  s.Locate(1, 1);
  s.ShowCursor(false);
  s.SetWidth(40);
  st.Normal();
  s.Clear();
  const ColourScheme& c = st.ColourScheme;
  auto blocks = [&](int column, const char* const* shape) {
    for (int r = 0; r < 7; ++r) {
      st.At(2 + r, column);
      for (const char* p = shape[r]; *p != '\0'; ++p) {
        // The shape comes from colour alone, since every cell written is a blank. An 'X' takes the
        // highlight-on-marker colours and a '.' takes the normal colours.
        if (*p == 'X') {
          st.Colour(c.HighlightForeground, c.MarkerForeground);
        } else {
          st.Normal();
        }
        st.Write(" ");
      }
    }
  };
  blocks(5, kBigV);
  blocks(22, kBigS);
  st.Normal();
  st.WriteAt(3, 9, "A N T R E L L");
  st.WriteAt(7, 9, "O F T W A R E");
  st.WriteAt(14, 12, "KEYLARK");
  st.WriteAt(16, 15, std::string("Version ") + kVersion);
  st.Colour(c.HighlightForeground, c.HighlightBackground);
  st.WriteAt(23, 5, " Press <ANY_KEY> to continue . . ");
  st.Normal();
  st.Pc().WaitKey();
  // The width is restored before the clear, so the next screen starts on a full 80-column page.
  s.SetWidth(80);
  st.Normal();
  s.Clear();
  s.ResetScrollRegion();
}

}  // namespace keylark
