// The pull-down menu system: the bar on row 2, pull-downs with hot letters,
// moving between pull-downs with Left and Right.
#pragma once

#include <array>
#include <string>

#include "toolkit/screen_context.h"

namespace keylark {

// What RunPullDown returns besides an item number.
inline constexpr int kPreviousTitle = -99;   // Left arrow
inline constexpr int kNextTitle = -98;       // Right arrow
inline constexpr int kPullDownEscape = 27;   // Esc
inline constexpr int kPullDownClosed = -97;  // a click outside the pull-down
// A click on another title of the bar: that title's pull-down opens instead.
inline constexpr int PullDownTitleClick(int title) {
  return -100 - title;
}
inline constexpr int ClickedTitle(int result) {
  return -100 - result;
}
inline constexpr const char* kRefusalTune = "MB L8 T240 o2 B2>C2E-1.";

inline constexpr int kTitleCount = 7;
inline constexpr int kItemsPerTitle = 10;

// The titles, how many items each shows, and the item labels; "^" marks the
// hot letter of a label.
struct MenuTables {
  std::array<std::string, kTitleCount + 1> Titles;  // 1-based
  std::array<int, kTitleCount + 1> ItemCounts{};
  std::array<std::array<std::string, kItemsPerTitle + 1>, kTitleCount + 1> Labels;
};

struct MenuColours {
  int foreground, background, selectionForeground, selectionBackground, hotForeground;
};

// Runs the bar until an item is chosen (title and item set) or Esc (both 0).
// The mouse: a click on a title opens its pull-down, a click on an item
// chooses it, a click elsewhere closes the pull-down and the bar stays.
void RunMenuBar(const ScreenContext& ui, const MenuTables& tables, char marker, int shadow,
                const MenuColours& colours, int& title, int& item);
int RunPullDown(const ScreenContext& ui, const MenuTables& tables, int title, int itemCount,
                int labelColumn, int rowBase, char marker, const MenuColours& colours);
void PrintHotLabel(const ScreenContext& ui, const std::string& label, const MenuColours& colours,
                   char marker, int mode);
// Column of title t's first character on the bar.
int TitleColumn(const MenuTables& tables, int title);

}  // namespace keylark
