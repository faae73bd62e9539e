// Texts longer than their screen area, shown a page at a time with the "More"
// prompt between pages. Esc at that prompt ends the display wherever a text is
// paged.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/program_state.h"

namespace keylark {

// The "More" message between two pages; waits for a key like any message, or
// the mouse wheel turned down. False when the key was Esc: the reader has
// seen enough.
bool MoreToCome(ProgramState& st);

// Writes rows down the screen from firstRow to lastRow; when they are full,
// "More" waits, the rows are cleared and `newPage` puts back whatever goes
// with every page. Once Esc has ended the display, rows are no longer shown.
class PagedRows {
 public:
  PagedRows(ProgramState& st, int firstRow, int lastRow, std::function<void()> newPage = {})
      : st_(st), first_(firstRow), last_(lastRow), row_(firstRow), newPage_(std::move(newPage)) {}

  // Writes text at `column` of the next row; false once the display has ended.
  bool Write(int column, std::string_view text);
  bool Ended() const { return ended_; }

 private:
  ProgramState& st_;
  int first_;
  int last_;
  int row_;
  std::function<void()> newPage_;
  bool ended_ = false;
};

}  // namespace keylark
