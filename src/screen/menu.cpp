/*
 * Runs the pull-down menu bar from MenuTables, whose titles and items are numbered from 1, reading
 * keys through ui.pc.WaitKey. RunMenuBar draws the titles on row 2 and moves a highlight across
 * them. When a title opens, it saves the screen under the pull-down, draws a window and hands over
 * to RunPullDown. RunPullDown returns an item number, 27 for Esc, or kPreviousTitle or kNextTitle,
 * and the bar then opens the neighbouring pull-down in turn. A hot letter is the character after
 * the marker in a label, compared in upper case.
 */
#include "screen/menu.h"

#include <algorithm>
#include <cctype>

#include "screen/screen_area.h"
#include "screen/upper_case.h"
#include "screen/window.h"

namespace keylark {
namespace {

// Only the first marker counts; no marker, or a marker at the end, gives 0, which no key matches.
char HotLetter(const std::string& label, char marker) {
  const size_t at = label.find(marker);
  if (at == std::string::npos || at + 1 >= label.size()) return 0;
  return UpperChar(label[at + 1]);
}

// Reads only the first byte; the key must not be empty.
char Upper(const std::string& k) {
  return UpperChar(k[0]);
}

// Gives the highest filled slot, so a blank title below it is still counted.
int TitleCount(const MenuTables& tables) {
  int n = 0;
  for (int t = 1; t <= kTitleCount; ++t) {
    if (!tables.Titles[t].empty()) n = t;
  }
  return n;
}

void DrawTitle(const ScreenContext& ui, const MenuTables& tables, int title, char marker,
               const MenuColours& colours, int mode) {
  if (title < 1) return;
  ui.At(2, TitleColumn(tables, title));
  PrintHotLabel(ui, tables.Titles[title], colours, marker, mode);
}

}  // namespace

// Each earlier title takes its length, marker included, plus two spaces: "^Files" is 6, so title 2
// starts at 3 + 8 = 11.
int TitleColumn(const MenuTables& tables, int title) {
  int offset = 0;
  for (int t = 1; t < title; ++t) offset += static_cast<int>(tables.Titles[t].size()) + 2;
  return 3 + offset;
}

// The first marker is skipped and the character after it is hot; a second marker right after it is
// printed as the hot character.
void PrintHotLabel(const ScreenContext& ui, const std::string& label, const MenuColours& colours,
                   char marker, int mode) {
  bool hotNext = false;
  for (char ch : label) {
    if (ch == marker && !hotNext) {
      hotNext = true;
      continue;
    }
    // Mode 2 draws every character in the selection colours, so the hot letter is not coloured on
    // a selected label.
    if (mode == 2) {
      ui.Colour(colours.selectionForeground, colours.selectionBackground);
    } else if (hotNext) {
      ui.Colour(colours.hotForeground, ui.hintBackground);
    } else {
      ui.Colour(colours.foreground, colours.background);
    }
    hotNext = false;
    ui.Write(std::string(1, ch));
  }
  // Leaves the label's base colours set for whatever is written next.
  if (mode == 2) {
    ui.Colour(colours.selectionForeground, colours.selectionBackground);
  } else {
    ui.Colour(colours.foreground, colours.background);
  }
}

int RunPullDown(const ScreenContext& ui, const MenuTables& tables, int title, int itemCount,
                int labelColumn, int rowBase, char marker, const MenuColours& colours) {
  int longest = 0;
  for (int i = 1; i <= itemCount; ++i) {
    longest = std::max(longest, static_cast<int>(tables.Labels[title][i].size()));
  }
  // The bar of longest + 1 blanks starts one column before the label, so a highlighted row covers
  // the cell before its label.
  const int m = longest - 1;
  const std::string blanks(static_cast<size_t>(std::max(m + 2, 0)), ' ');
  auto drawItem = [&](int i, int mode) {
    if (mode == 2) {
      ui.Colour(colours.selectionForeground, colours.selectionBackground);
    } else {
      ui.Colour(colours.foreground, colours.background);
    }
    ui.WriteAt(rowBase + i, labelColumn - 1, blanks);
    ui.At(rowBase + i, labelColumn);
    PrintHotLabel(ui, tables.Labels[title][i], colours, marker, mode);
  };
  for (int i = 1; i <= itemCount; ++i) drawItem(i, 1);
  int current = 1;
  drawItem(current, 2);
  for (;;) {
    const std::string k = ui.pc.WaitKey();
    int next = current;
    if (key::IsExtended(k)) {
      const auto scan = static_cast<unsigned char>(k[1]);
      if (scan == key::kUp) {
        // Up and Down wrap around: Up on item 1 goes to the last item.
        next = current == 1 ? itemCount : current - 1;
      } else if (scan == key::kDown) {
        next = current == itemCount ? 1 : current + 1;
      } else if (scan == key::kHome || scan == key::kPgUp) {
        next = 1;
      } else if (scan == key::kEnd || scan == key::kPgDn) {
        next = itemCount;
      } else if (scan == key::kLeft) {
        return kPreviousTitle;
      } else if (scan == key::kRight) {
        return kNextTitle;
      } else {
        ui.pc.PlayMusic(kRefusalTune);
        continue;
      }
    } else if (k[0] == key::kEnter) {
      return current;
    } else if (k[0] == key::kEsc) {
      return 27;
    } else {
      const auto code = static_cast<unsigned char>(k[0]);
      int chosen = 0;
      // Every item is checked, so when two items share a hot letter the later one is chosen.
      if (code >= 32 && code <= 127) {
        for (int i = 1; i <= itemCount; ++i) {
          if (HotLetter(tables.Labels[title][i], marker) == Upper(k)) chosen = i;
        }
      }
      if (chosen == 0) {
        ui.pc.PlayMusic(kRefusalTune);
        continue;
      }
      drawItem(current, 1);
      drawItem(chosen, 2);
      return chosen;
    }
    if (next != current) {
      drawItem(current, 1);
      current = next;
      drawItem(current, 2);
    }
  }
}

void RunMenuBar(const ScreenContext& ui, const MenuTables& tables, char marker, int shadow,
                const MenuColours& colours, int& title, int& item) {
  const int titles = TitleCount(tables);
  TextScreen& screen = ui.Screen();
  ui.Colour(colours.foreground, colours.background);
  screen.ShowCursor(false);
  // Clears the whole of row 2 before drawing the titles.
  ui.WriteAt(2, 1, std::string(80, ' '));
  for (int t = 1; t <= titles; ++t) DrawTitle(ui, tables, t, marker, colours, 1);
  // A title outside 1..titles starts the bar on title 1.
  int current = (title >= 1 && title <= titles) ? title : 1;
  DrawTitle(ui, tables, current, marker, colours, 2);
  for (;;) {
    const std::string k = ui.pc.WaitKey();
    const int previous = current;
    bool open = false;
    if (key::IsExtended(k)) {
      const auto scan = static_cast<unsigned char>(k[1]);
      if (scan == key::kLeft) current = current == 1 ? titles : current - 1;
      if (scan == key::kRight) current = current == titles ? 1 : current + 1;
      if (scan == key::kHome) current = 1;
      if (scan == key::kEnd) current = titles;
      if (scan == key::kDown) open = true;
    } else if (k[0] == key::kEsc) {
      title = 0;
      item = 0;
      return;
    } else if (k[0] == key::kEnter) {
      open = true;
    } else {
      // Unlike the pull-down, a letter that matches no title plays no tune and leaves the bar as
      // it is.
      for (int t = 1; t <= titles; ++t) {
        if (HotLetter(tables.Titles[t], marker) == Upper(k)) {
          current = t;
          open = true;
          break;
        }
      }
    }
    // Unhighlights the previous title before highlighting the current one, so when both are the
    // same it ends highlighted.
    DrawTitle(ui, tables, previous, marker, colours, 1);
    DrawTitle(ui, tables, current, marker, colours, 2);
    if (!open) continue;

    for (;;) {
      const int count = tables.ItemCounts[current];
      int longest = 0;
      for (int i = 1; i <= count; ++i) {
        longest = std::max(longest, static_cast<int>(tables.Labels[current][i].size()));
      }
      // The window starts two columns left of its title, at column 1 or more, and ends longest + 2
      // further on; past column 78 it is moved left: a 31-character label under a title at column
      // 56 gives 54..87, moved to 45..78.
      int left = std::max(TitleColumn(tables, current) - 2, 1);
      int right = left + longest + 2;
      if (right > 78) {
        left = 76 - longest;
        right = 78;
      }
      const int top = 3;
      // Items fill rows 4 to 3 + count, with the frame on rows 3 and 4 + count.
      const int bottom = 4 + count;
      ScreenAreaBuffer saved;
      // The saved area reaches two columns right and one row below the window to cover the shadow,
      // cut at the screen's edge.
      const int saveRight = std::min(right + 2, 80);
      const int saveBottom = std::min(bottom + 1, 25);
      SaveScreenArea(screen, left, saveRight, top, saveBottom, saved, ScreenSegment(screen));
      DrawWindow(screen, top, left, bottom, right, colours.foreground, colours.background, 0, 0,
                 shadow, 0, "");
      // Labels start at column left + 2, and item i is drawn on row 3 + i.
      const int result = RunPullDown(ui, tables, current, count, left + 2, 3, marker, colours);
      if (result >= 1 && result <= count) {
        RestoreScreenArea(screen, left, saveRight, top, saveBottom, saved, ScreenSegment(screen));
        title = current;
        item = result;
        return;
      }
      const int before = current;
      if (result == kPreviousTitle) current = current == 1 ? titles : current - 1;
      if (result == kNextTitle) current = current == titles ? 1 : current + 1;
      // After Left or Right the bar shows the new title and the screen is restored, then the loop
      // opens the new pull-down; after Esc the bar ends with title and item both 0.
      DrawTitle(ui, tables, before, marker, colours, 1);
      DrawTitle(ui, tables, current, marker, colours, 2);
      RestoreScreenArea(screen, left, saveRight, top, saveBottom, saved, ScreenSegment(screen));
      if (result == 27) {
        title = 0;
        item = 0;
        return;
      }
    }
  }
}

}  // namespace keylark
