// Help pages: numbered sections of the help text file RUZOZADE.TXT, read from
// the working folder, or from the copy built into the program when the folder
// has none.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/program_state.h"

namespace keylark {

inline constexpr const char* kHelpFileName = "RUZOZADE.TXT";
extern const std::string_view kBuiltInHelpText;
// Over twenty times the help the program comes with; a larger help file is
// passed over for the built-in copy.
inline constexpr size_t kHelpFileLimit = size_t{256} << 10;

// The items of the help text a section shows: those after the mark of
// startKey up to the mark of endKey, as the text holds them (a shown item
// loses its first four characters).
std::vector<std::string> HelpSectionItems(const std::string& helpText, const std::string& startKey,
                                          const std::string& endKey);
// Shows the items between the marks of startKey and endKey from `row` on;
// returns with `row` after the last item shown.
void ShowHelpSection(ProgramState& st, const std::string& startKey, const std::string& endKey,
                     int& row);
// The same from a given row, when the caller does not need the row after.
inline void ShowHelpFrom(ProgramState& st, const std::string& startKey, const std::string& endKey,
                         int row) {
  ShowHelpSection(st, startKey, endKey, row);
}
// The Help menu's entries 1 to 8; entry 9 asks the program to end.
void HelpViewer(ProgramState& st, int item);

}  // namespace keylark
