#include "shell/sound_notice.h"

#include <memory>
#include <string>
#include <vector>

#include "core/frame.h"

namespace keylark {
namespace {

constexpr int kHintColumn = 10;

// A notice arrives in the middle of whatever the program is doing: it keeps
// the cursor and colours as they were, and on the hint line it keeps what the
// hint said, to put back when sound returns.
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
      // The title screen: its bottom row is free.
      st_.Normal();
      const auto width = static_cast<size_t>(s.Width() - 1);
      std::string line = text.substr(0, width);
      line.resize(width, ' ');
      st_.WriteAt(TextScreen::kRows, 1, line);
    } else if (!text.empty()) {
      if (shown_.empty()) Save();
      st_.Colour(15, st_.ColourScheme.HintBackground);
      ClearRows(st_, TextScreen::kRows, TextScreen::kRows);
      st_.WriteAt(TextScreen::kRows, kHintColumn, text);
      shown_ = text;
    } else if (!shown_.empty()) {
      // Put the hint back unless something has been written over the notice.
      if (s.RowText(TextScreen::kRows).compare(kHintColumn - 1, shown_.size(), shown_) == 0) {
        Restore();
      }
      shown_.clear();
    }
    s.Color(foreground, background);
    s.Locate(row, column);
  }

 private:
  static constexpr int kFirst = (TextScreen::kRows - 2) * TextScreen::kBytesPerRow;
  void Save() {
    saved_.clear();
    for (int i = kFirst; i < TextScreen::kBytes; ++i) saved_.push_back(st_.Screen().PeekByte(i));
  }
  void Restore() {
    for (int i = kFirst; i < TextScreen::kBytes; ++i) {
      st_.Screen().PokeByte(i, saved_[static_cast<size_t>(i - kFirst)]);
    }
  }

  ProgramState& st_;
  std::string shown_;
  std::vector<uint8_t> saved_;
};

}  // namespace

void ShowSoundNotices(ProgramState& st) {
  auto notices = std::make_shared<SoundNotices>(st);
  st.Pc().SetSoundNoticeHandler([notices](const std::string& text) { notices->Show(text); });
}

}  // namespace keylark
