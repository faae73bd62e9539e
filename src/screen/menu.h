// The pull-down menu system: the bar on row 2, pull-downs with hot letters,
// moving between pull-downs with Left and Right.
#pragma once

#include <string>

#include "core/program_state.h"

namespace keylark {

inline constexpr int kPreviousTitle = -99;
inline constexpr int kNextTitle = -98;
inline constexpr const char* kRefusalTune = "MB L8 T240 o2 B2>C2E-1.";

struct MenuColours {
  int foreground, background, selectionForeground, selectionBackground, hotForeground;
};

// Runs the bar until an item is chosen (title and item set) or Esc (both 0).
void RunMenuBar(ProgramState& st, const MenuTables& tables, char marker, int shadow,
                const MenuColours& colours, int& title, int& item);
int RunPullDown(ProgramState& st, const MenuTables& tables, int title, int itemCount,
                int labelColumn, int rowBase, char marker, const MenuColours& colours);
void PrintHotLabel(ProgramState& st, const std::string& label, const MenuColours& colours,
                   char marker, int mode);
// Column of title t's first character on the bar.
int TitleColumn(const MenuTables& tables, int title);

}  // namespace keylark
