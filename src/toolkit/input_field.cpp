#include "toolkit/input_field.h"

#include <algorithm>

#include "platform/key_text.h"

namespace keylark {
namespace {

bool LetterClass(unsigned char c) {
  return c == ' ' || c == '/' || (c >= 'A' && c <= 'Z');
}
bool NumberClass(unsigned char c) {
  return c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9');
}

bool Refused(unsigned char c, const std::string& filter) {
  return (LetterClass(c) && filter == kRefuseLetters) ||
         (NumberClass(c) && filter == kRefuseNumbers);
}

// The field on the screen and the text typed into it.
class Field {
 public:
  Field(const ScreenContext& ui, int row, int column, std::string initialText, int maxLength)
      : ui_(ui), row_(row), column_(column) {
    if (initialText == kPasswordField) {
      password_ = true;
      initialText.clear();
    }
    if (!initialText.empty()) {
      const auto first = static_cast<unsigned char>(initialText[0]);
      if (first >= 32 && first <= 125) text_ = initialText;
    }
    TextScreen& s = ui_.Screen();
    if (row_ == 0) row_ = s.CursorRow();
    if (column_ == 0) column_ = s.CursorColumn();
    // The field must stay on its row: a wider one is cut at the screen's edge.
    maxLength_ = std::min(std::max(maxLength, 1), s.Width() - column_ + 1);
    room_ = static_cast<size_t>(s.Width()) - static_cast<size_t>(column_) + 1;
  }

  // A grey strip with the initial text, the cursor after it.
  void Open() {
    ui_.Colour(7, 0);
    ui_.At(row_, column_);
    ui_.Screen().ShowCursor(true);
    ui_.Write(std::string(static_cast<size_t>(maxLength_), ' '));
    ui_.At(row_, column_);
    ui_.Write(Masked(text_).substr(0, room_));
    ui_.At(row_, column_ + std::min(static_cast<int>(text_.size()), maxLength_ - 1));
  }

  void Backspace() {
    if (!text_.empty()) text_.pop_back();
    const int p = static_cast<int>(text_.size());
    ui_.At(row_, column_ + p);
    ui_.Write(" ");
    ui_.At(row_, column_ + p);
  }

  // Once the field is full, a further key is dropped and the field written
  // again; the cursor stays hidden from then on.
  void Type(char c) {
    if (static_cast<int>(text_.size()) < maxLength_) text_.push_back(c);
    const int p = static_cast<int>(text_.size());
    if (p < maxLength_) {
      ui_.At(row_, column_ + p - 1);
      ui_.Write(password_ ? std::string("*") : std::string(1, c));
    } else {
      wasFull_ = true;
      ui_.Screen().ShowCursor(false);
      ui_.At(row_, column_);
      ui_.Write(password_ ? std::string(8, '*').substr(0, static_cast<size_t>(maxLength_)) : text_);
      ui_.At(row_, column_ + maxLength_ - 1);
    }
    if (wasFull_) ui_.Screen().ShowCursor(false);
  }

  std::string GiveUp() {
    ui_.Colour(14, ui_.normalBackground);
    ui_.Screen().ShowCursor(false);
    return std::string(key::kEscText);
  }

  // Enter: a password is shown as one asterisk a character in eight cells,
  // and the line ends.
  std::string Accept() {
    ui_.Normal();
    ui_.Screen().ShowCursor(false);
    ui_.At(row_, column_);
    if (password_) {
      std::string shown = std::string(text_.size(), '*');
      if (shown.size() < 8) shown += std::string(8 - shown.size(), ' ');
      ui_.Write(shown.substr(0, room_));
      if (row_ < TextScreen::kRows) ui_.At(row_ + 1, 1);
    }
    return text_;
  }

 private:
  std::string Masked(const std::string& t) const {
    return password_ ? std::string(t.size(), '*') : t;
  }

  const ScreenContext& ui_;
  int row_;
  int column_;
  int maxLength_ = 1;
  size_t room_ = 0;
  bool password_ = false;
  bool wasFull_ = false;
  std::string text_;
};

}  // namespace

std::string InputField(const ScreenContext& ui, std::string initialText, int row, int column,
                       const std::string& filter, int maxLength) {
  Field field(ui, row, column, std::move(initialText), maxLength);
  field.Open();
  for (;;) {
    const std::string k = ui.pc.WaitKey();
    if (key::IsExtended(k)) continue;
    const auto c = static_cast<unsigned char>(k[0]);
    if (c == key::kEsc) return field.GiveUp();
    if (c == key::kEnter) return field.Accept();
    if (c == key::kBackspace) {
      field.Backspace();
    } else if (!Refused(c, filter)) {
      field.Type(static_cast<char>(c));
    }
  }
}

}  // namespace keylark
