#include "platform/platform.h"

#include <utility>
#include <vector>

#include "platform/platform_error.h"

namespace keylark {

Platform::Platform() = default;

void Platform::Randomize(double seed) {
  random_.seed(static_cast<uint64_t>(seed * 1000003.0));
}

double Platform::Random() {
  return std::generate_canonical<double, 53>(random_);
}

namespace {

// A second click in the same cell within this time is a double click.
constexpr double kDoubleClickSeconds = 0.4;

}  // namespace

void Platform::Tick() {
  if (!ticker_ || ticking_) return;
  ticking_ = true;
  try {
    ticker_();
  } catch (...) {
    ticking_ = false;
    throw;
  }
  ticking_ = false;
}

std::string Platform::PollKey() {
  // Whoever reads keys alone here has no use for the mouse.
  WantMouse(false);
  CheckEnd();
  Tick();
  Input in = NextInput();
  while (in.mouse) in = NextInput();
  if (in.key == "\x03" && !CtrlCIsKey()) throw EndProgram(130);
  return in.key;
}

Input Platform::WaitInput() {
  for (;;) {
    const bool mouse = MouseOn();
    WantMouse(mouse);
    CheckEnd();
    Input in = NextInput();
    if (in.mouse) {
      if (mouse) return {{}, Completed(*in.mouse)};
      continue;
    }
    if (!in.key.empty()) {
      if (in.key == "\x03" && !CtrlCIsKey()) throw EndProgram(130);
      return in;
    }
    Idle();
  }
}

void Platform::WantMouse(bool on) {
  if (on == reportingMouse_) return;
  reportingMouse_ = on;
  ReportMouse(on);
}

Input Platform::NextInput() {
  if (readAhead_) {
    Input in = std::move(*readAhead_);
    readAhead_.reset();
    return in;
  }
  return ReadInput();
}

// Makes a click a double click when it follows one in its cell closely, and
// gathers the notches of a wheel turn that are already waiting: a page turned
// by the wheel must not fly past the pages after it.
MouseEvent Platform::Completed(MouseEvent event) {
  if (event.IsClick()) {
    const double now = SecondsSinceMidnight();
    const bool twice = lastClick_ && lastClick_->row == event.row &&
                       lastClick_->column == event.column && now >= lastClick_->seconds &&
                       now - lastClick_->seconds <= kDoubleClickSeconds;
    event.kind = twice ? MouseEvent::Kind::DoubleClick : MouseEvent::Kind::Click;
    // A third click starts a new pair.
    if (twice) {
      lastClick_.reset();
    } else {
      lastClick_ = LastClick{now, event.row, event.column};
    }
    return event;
  }
  for (;;) {
    Input next = NextInput();
    if (next.mouse && next.mouse->kind == event.kind) {
      event.steps += next.mouse->steps;
      continue;
    }
    if (!next.Empty()) readAhead_ = std::move(next);
    return event;
  }
}

void Platform::Idle() {
  CheckEnd();
  Tick();
  Wait();
}

void Platform::PlayTone(double frequency, Ticks length) {
  CheckEnd();
  if (length < Ticks::zero()) throw PlatformError(err::kIllegalFunctionCall, "negative duration");
  Sound(frequency, length);
  CheckEnd();
  Tick();
}

std::string Platform::WaitKey() {
  for (;;) {
    std::string k = PollKey();
    if (!k.empty()) return k;
    Idle();
  }
}

void Platform::FlushKeys() {
  while (!PollKey().empty()) {
  }
}

std::string Platform::ReadLine(bool stayOnLine) {
  TextScreen& s = Screen();
  const bool wasVisible = s.CursorVisible();
  s.ShowCursor(true);
  std::string line;
  // Columns where each typed character was written, so Backspace can step back
  // even across a wrap.
  std::vector<std::pair<int, int>> places;
  for (;;) {
    const std::string k = WaitKey();
    if (key::IsExtended(k)) continue;
    const char c = k[0];
    if (c == key::kEnter) break;
    if (c == key::kBackspace) {
      if (line.empty()) continue;
      line.pop_back();
      const auto [row, column] = places.back();
      places.pop_back();
      s.Locate(row, column);
      s.Print(" ");
      s.Locate(row, column);
      continue;
    }
    if (c == key::kEsc) continue;
    // A line that has filled the screen down to its last cell takes no more:
    // typing on must not scroll the screen away.
    if (s.PendingWrap() &&
        (s.CursorRow() == s.ScrollBottom() || s.CursorRow() == TextScreen::kRows)) {
      continue;
    }
    s.Print(std::string(1, c));
    // The character just written is one column left of the cursor, or under it
    // when the cursor is pending at the last column.
    const int row = s.CursorRow();
    const int column = s.PendingWrap() ? s.CursorColumn() : s.CursorColumn() - 1;
    places.emplace_back(row, column);
    line.push_back(c);
  }
  if (!stayOnLine) s.NewLine();
  s.ShowCursor(wasVisible);
  return line;
}

}  // namespace keylark
