/*
 * Replays the bytes a printer would receive onto a model of paper, then reads that model back as
 * text. Paper::Feed moves a row and column carriage and switches wide and bold modes, and Strike
 * records each printable byte as a cell on the current page. Text then drops empty pages at the
 * end, blank lines at the end of each page and trailing blanks on each line, and converts each
 * cell from code page 437 to UTF-8. PrintoutAsText runs Feed and then Text on a fresh Paper for
 * each call.
 */
#include "platform/printer/printout_text.h"

#include <cstdint>
#include <vector>

#include "platform/terminal/cp437.h"

namespace keylark {
namespace {

struct Cell {
  uint8_t ch = ' ';
  bool bold = false;
};
using Line = std::vector<Cell>;
using Page = std::vector<Line>;

constexpr uint8_t kBackspace = 8, kTab = 9, kLineFeed = 10, kFormFeed = 12, kReturn = 13,
                  kShiftOut = 14, kDc4 = 20, kEscape = 27, kDelete = 127;
constexpr size_t kTabStop = 8;

bool Blank(const Line& line) {
  for (const Cell& c : line) {
    if (c.ch != ' ') return false;
  }
  return true;
}

size_t UsedLines(const Page& page) {
  size_t n = page.size();
  while (n > 0 && Blank(page[n - 1])) --n;
  return n;
}

class Paper {
 public:
  void Feed(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) {
      const auto b = static_cast<uint8_t>(bytes[i]);
      switch (b) {
        case kEscape:
          // Only double strike matters on paper here; any other command is
          // skipped with its one letter.
          if (i + 1 < bytes.size()) {
            const char command = bytes[++i];
            if (command == 'G') bold_ = true;
            if (command == 'H') bold_ = false;
          }
          break;
        case kShiftOut:
          wide_ = true;
          break;
        case kDc4:
          wide_ = false;
          break;
        case kReturn:
          column_ = 0;
          break;
        case kLineFeed:
          ++row_;
          column_ = 0;
          wide_ = false;
          break;
        case kFormFeed:
          pages_.emplace_back();
          row_ = column_ = 0;
          wide_ = false;
          break;
        case kTab:
          // The column rounds up to the next multiple of eight. Column 3 gives (0+1)*8 = 8, and
          // column 8 gives (1+1)*8 = 16, so a tab that starts on a stop still moves a full stop.
          column_ = (column_ / kTabStop + 1) * kTabStop;
          break;
        case kBackspace:
          if (column_ > 0) --column_;
          break;
        default:
          // Other bytes below a space, and DEL, move nothing and leave no mark.
          if (b >= ' ' && b != kDelete) Strike(b);
          break;
      }
    }
  }

  std::string Text(bool overstrike) {
    while (pages_.size() > 1 && UsedLines(pages_.back()) == 0) pages_.pop_back();
    std::string out;
    for (size_t p = 0; p < pages_.size(); ++p) {
      if (p > 0) out += '\f';
      const Page& page = pages_[p];
      for (size_t r = 0; r < UsedLines(page); ++r) {
        const Line& line = page[r];
        size_t end = line.size();
        while (end > 0 && line[end - 1].ch == ' ') --end;
        for (size_t c = 0; c < end; ++c) {
          const char32_t ch = line[c].ch == ' ' ? U' ' : Cp437ToUnicode(line[c].ch);
          AppendUtf8(out, ch);
          if (overstrike && line[c].bold && ch != U' ') {
            out += '\b';
            AppendUtf8(out, ch);
          }
        }
        out += '\n';
      }
    }
    return out;
  }

 private:
  void Strike(uint8_t ch) {
    Page& page = pages_.back();
    if (page.size() <= row_) page.resize(row_ + 1);
    Line& line = page[row_];
    const size_t width = wide_ ? 2 : 1;
    // A wide letter takes two columns: the letter goes in the first cell and the second stays
    // blank, which is why wide "AB" reads "A B".
    if (line.size() < column_ + width) line.resize(column_ + width);
    Cell& cell = line[column_];
    // A blank leaves the paper as it is; the same letter struck again is
    // darker; another letter covers it.
    if (ch != ' ') {
      if (cell.ch == ch) {
        cell.bold = true;
      } else {
        cell.ch = ch;
        cell.bold = bold_;
      }
    }
    column_ += width;
  }

  // The paper starts with one page, so pages_.back() in Strike always has a page to use.
  std::vector<Page> pages_{1};
  size_t row_ = 0;
  size_t column_ = 0;
  bool wide_ = false;
  bool bold_ = false;
};

}  // namespace

std::string PrintoutAsText(std::string_view printout, bool overstrike) {
  Paper paper;
  paper.Feed(printout);
  return paper.Text(overstrike);
}

}  // namespace keylark
