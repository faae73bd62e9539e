#include "guidance/paged_text.h"

#include "core/frame.h"
#include "guidance/messages.h"
#include "platform/key_text.h"

namespace keylark {

bool MoreToCome(ProgramState& st) {
  DrawMessage(st, msg::kMoreToCome);
  for (;;) {
    const Input in = st.Pc().WaitInput();
    if (!in.mouse) return in.key != key::kEscText;
    // The wheel turned down reads on; pages do not go back, and a click is
    // no key.
    if (in.mouse->kind == MouseEvent::Kind::WheelDown) return true;
  }
}

bool PagedRows::Write(int column, std::string_view text) {
  if (ended_) return false;
  if (row_ > last_) {
    if (!MoreToCome(st_)) {
      ended_ = true;
      return false;
    }
    ClearRows(st_, first_, last_);
    if (newPage_) newPage_();
    row_ = first_;
  }
  st_.WriteAt(row_++, column, text);
  return true;
}

}  // namespace keylark
