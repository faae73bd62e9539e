#include "shell/sound_notice.h"

#include <memory>
#include <string>
#include <vector>

#include "core/frame.h"

namespace keylark {
namespace {

constexpr int kHintColumn = 10;
constexpr int kFirstHintRow = TextScreen::kRows - 1;

bool Blank(const std::string& row) {
  return row.find_first_not_of(' ') == std::string::npos;
}

// Splits a notice at a blank into lines of `width` at most.
std::vector<std::string> Wrap(const std::string& text, size_t width) {
  std::vector<std::string> lines;
  size_t from = 0;
  while (from < text.size()) {
    size_t end = from + width;
    if (end >= text.size()) {
      end = text.size();
    } else if (const size_t blank = text.rfind(' ', end);
               blank != std::string::npos && blank > from) {
      end = blank;
    }
    lines.push_back(text.substr(from, end - from));
    from = text.find_first_not_of(' ', end);
    if (from == std::string::npos) break;
  }
  return lines;
}

// A notice arrives in the middle of whatever the program is doing: it keeps
// the cursor and colours as they were. It only takes a hint row that the
// screen leaves blank, so that nothing a screen shows is hidden, and puts the
// row back as it was when sound returns. A notice that finds no blank row
// waits for one: the platform says it again while it holds.
class SoundNotices {
 public:
  explicit SoundNotices(ProgramState& st) : st_(st) {}

  void Show(const std::string& text) {
    TextScreen& s = st_.Screen();
    const int row = s.CursorRow();
    const int column = s.CursorColumn();
    const int foreground = s.Foreground();
    const int background = s.Background();
    if (s.Width() < TextScreen::kColumns) {
      ShowOnTitle(text);
    } else if (!text.empty()) {
      Place(text);
    } else {
      Take();
    }
    s.Color(foreground, background);
    s.Locate(row, column);
  }

 private:
  // The title screen leaves its last two rows free; a notice ends on the
  // bottom one.
  void ShowOnTitle(const std::string& text) {
    st_.Normal();
    const auto width = static_cast<size_t>(st_.Screen().Width() - 1);
    std::vector<std::string> lines = Wrap(text, width);
    if (lines.size() < 2) lines.insert(lines.begin(), "");
    lines.resize(2);
    for (size_t i = 0; i < lines.size(); ++i) {
      std::string line = lines[i].substr(0, width);
      line.resize(width, ' ');
      st_.WriteAt(kFirstHintRow + static_cast<int>(i), 1, line);
    }
  }

  bool OnScreen() const {
    return row_ != 0 &&
           st_.Screen().RowText(row_).compare(kHintColumn - 1, shown_.size(), shown_) == 0;
  }

  void Place(const std::string& text) {
    if (text == shown_ && OnScreen()) return;
    if (!OnScreen()) {
      saved_.clear();
      row_ = FreeRow();
    }
    shown_ = text;
    if (row_ == 0) return;
    if (saved_.empty()) Save();
    st_.Colour(15, st_.ColourScheme.HintBackground);
    ClearRows(st_, row_, row_);
    st_.WriteAt(row_, kHintColumn, text);
  }

  // Puts the row back unless the screen has written over the notice.
  void Take() {
    if (OnScreen()) Restore();
    shown_.clear();
    saved_.clear();
    row_ = 0;
  }

  int FreeRow() const {
    for (int r = kFirstHintRow; r <= TextScreen::kRows; ++r) {
      if (Blank(st_.Screen().RowText(r))) return r;
    }
    return 0;
  }

  int First() const { return (row_ - 1) * TextScreen::kBytesPerRow; }
  void Save() {
    saved_.clear();
    for (int i = 0; i < TextScreen::kBytesPerRow; ++i) {
      saved_.push_back(st_.Screen().PeekByte(First() + i));
    }
  }
  void Restore() {
    for (int i = 0; i < TextScreen::kBytesPerRow && i < static_cast<int>(saved_.size()); ++i) {
      st_.Screen().PokeByte(First() + i, saved_[static_cast<size_t>(i)]);
    }
  }

  ProgramState& st_;
  std::string shown_;
  int row_ = 0;  // where the notice is, 0 while it waits for a blank row
  std::vector<uint8_t> saved_;
};

}  // namespace

void ShowSoundNotices(ProgramState& st) {
  auto notices = std::make_shared<SoundNotices>(st);
  st.Pc().SetSoundNoticeHandler([notices](const std::string& text) { notices->Show(text); });
}

}  // namespace keylark
