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
  RunHeard();
  Wait();
}

void Platform::PlayTone(double frequency, Ticks length) {
  CheckEnd();
  if (length < Ticks::zero()) throw PlatformError(err::kIllegalFunctionCall, "negative duration");
  lastTones_ = {{frequency, length}};
  lastBegan_ = SecondsSinceMidnight();
  lastGroup_ = SoundGroup(lastTones_);
  CheckEnd();
  Tick();
}

void Platform::PlaySymbol(const std::vector<Tone>& tones) {
  CheckEnd();
  for (const Tone& t : tones) {
    if (t.length < Ticks::zero())
      throw PlatformError(err::kIllegalFunctionCall, "negative duration");
  }
  lastTones_ = tones;
  lastBegan_ = SecondsSinceMidnight();
  lastGroup_ = SoundGroup(tones);
  CheckEnd();
  Tick();
}

uint64_t Platform::SoundGroup(const std::vector<Tone>& tones) {
  for (const Tone& t : tones) Sound(t.frequency, t.length);
  return 0;
}

void Platform::WhenHeard(std::function<void()> action, int tones) {
  Ticks offset{};
  const size_t upTo = tones < 0 ? lastTones_.size() : static_cast<size_t>(tones);
  for (size_t i = 0; i < upTo && i < lastTones_.size(); ++i) offset += lastTones_[i].length;
  heardActions_.push_back({lastGroup_, offset, lastBegan_, std::move(action)});
  RunHeard();
}

bool Platform::RunHeard() {
  // An action may itself play or wait; the actions after it wait their turn.
  if (runningHeard_) return false;
  runningHeard_ = true;
  size_t done = 0;
  try {
    while (done < heardActions_.size()) {
      const HeardAction& next = heardActions_[done];
      if (next.group != 0 && !Heard(next.group, next.offset)) break;
      // A group that blocked was heard as it played; one that did not is
      // heard now (give or take a poll).
      heardAt_ =
          next.group == 0 ? next.began + Seconds(next.offset).count() : SecondsSinceMidnight();
      // Taken out first: the action may add actions of its own.
      std::function<void()> action = std::move(heardActions_[done].action);
      ++done;
      action();
    }
  } catch (...) {
    heardActions_.erase(heardActions_.begin(), heardActions_.begin() + static_cast<long>(done));
    runningHeard_ = false;
    throw;
  }
  heardActions_.erase(heardActions_.begin(), heardActions_.begin() + static_cast<long>(done));
  runningHeard_ = false;
  if (done > 0) AfterHeard();
  return done > 0;
}

void Platform::WaitHeard() {
  WaitSoundHeard();
  // Whatever is left was to follow sound that will not be heard now (the
  // wait was cut short): it follows at once.
  for (auto& a : heardActions_) a.group = 0;
  RunHeard();
}

void Platform::DropSound() {
  heardActions_.clear();
  CutSound();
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
