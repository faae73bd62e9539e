/*
 * Parses key scripts and runs the program against them with no terminal. ParseKeyScript reads the
 * notation, Type appends the items to keys_, and ReadInput hands them out one per call. Wait and
 * Sound advance the virtual clock that releases held keys. Once keys_ is empty, Wait throws
 * ScriptExhausted with a screen dump, so a test must Type every key before the program asks for
 * it. MemoryPrinter keeps print jobs in memory and fails on request.
 */
#include "platform/headless/headless.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <string_view>

#include "platform/platform_error.h"

namespace keylark {
namespace fs = std::filesystem;

namespace {

// A number of a mouse event's cell, all of `text` and within [1, most].
int CellNumber(std::string_view text, int most) {
  // Zero marks failure, since valid cells start at 1: "7x", "", "+7", a number above `most` or one
  // too large for int all give 0.
  int n = 0;
  const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), n);
  return problem == std::errc() && end == text.data() + text.size() && n >= 1 && n <= most ? n : 0;
}

// "{Click 7,4}" and the like: the mouse events of a script item, or nothing
// when the name is no mouse event's.
std::optional<std::vector<MouseEvent>> ParseMouse(const std::string& name) {
  using Kind = MouseEvent::Kind;
  static const std::map<std::string, std::pair<Kind, int>> kEvents = {
      {"Click", {Kind::Click, 1}},
      {"DoubleClick", {Kind::Click, 2}},
      {"WheelUp", {Kind::WheelUp, 1}},
      {"WheelDown", {Kind::WheelDown, 1}},
  };
  // "Click 7,4" splits at its first blank into "Click" and "7,4". A name with no blank is looked
  // up whole, so "{Click}" is found and then throws for lack of a cell rather than falling through
  // to the named keys.
  const size_t blank = name.find(' ');
  const auto it = kEvents.find(name.substr(0, blank));
  if (it == kEvents.end()) return std::nullopt;
  const std::string_view cell =
      blank == std::string::npos ? std::string_view() : std::string_view(name).substr(blank + 1);
  const size_t comma = cell.find(',');
  const int row =
      comma == std::string_view::npos ? 0 : CellNumber(cell.substr(0, comma), TextScreen::kRows);
  const int column = comma == std::string_view::npos
                         ? 0
                         : CellNumber(cell.substr(comma + 1), TextScreen::kColumns);
  if (row == 0 || column == 0) {
    throw std::invalid_argument("a mouse event needs a row and a column on the screen: {" + name +
                                "}");
  }
  const auto [kind, count] = it->second;
  // DoubleClick queues two Click events in one cell. No Wait runs between their reads, so both
  // carry the same virtual time, and Platform::Completed turns the second into a double click.
  return std::vector<MouseEvent>(static_cast<size_t>(count), MouseEvent{kind, row, column});
}

}  // namespace

std::vector<ScriptedKey> ParseKeyScript(const std::string& script) {
  static const std::map<std::string, std::string> kNamed = {
      {"Enter", "\r"},
      {"Esc", "\x1b"},
      {"Bksp", "\b"},
      {"Tab", "\t"},
      {"Space", " "},
      {"LBrace", "{"},
      {"Ctrl-C", "\x03"},
      {"Up", key::Extended(key::kUp)},
      {"Down", key::Extended(key::kDown)},
      {"Left", key::Extended(key::kLeft)},
      {"Right", key::Extended(key::kRight)},
      {"Home", key::Extended(key::kHome)},
      {"End", key::Extended(key::kEnd)},
      {"PgUp", key::Extended(key::kPgUp)},
      {"PgDn", key::Extended(key::kPgDn)},
      {"Ins", key::Extended(key::kIns)},
      {"Del", key::Extended(key::kDel)},
  };
  std::vector<ScriptedKey> out;
  for (size_t i = 0; i < script.size(); ++i) {
    if (script[i] != '{') {
      out.push_back({std::string(1, script[i])});
      continue;
    }
    // The name runs to the first '}', so braces cannot nest: "{{Enter}" names "{Enter" and throws.
    const size_t close = script.find('}', i);
    if (close == std::string::npos) throw std::invalid_argument("unclosed { in key script");
    const std::string name = script.substr(i + 1, close - i - 1);
    i = close;
    if (name.rfind("Wait ", 0) == 0) {
      // A mistyped wait must not pass as no wait at all (or as an empty key).
      size_t used = 0;
      // stod throws on "{Wait }", and `used` catches trailing text such as "2x". isfinite is
      // needed because stod accepts "nan" and "inf".
      const double seconds = std::stod(name.substr(5), &used);
      if (used != name.size() - 5 || !std::isfinite(seconds) || seconds <= 0) {
        throw std::invalid_argument("a wait takes a positive number of seconds: {" + name + "}");
      }
      out.push_back({"", seconds});
      continue;
    }
    if (auto events = ParseMouse(name)) {
      for (const MouseEvent& e : *events) out.push_back({"", 0.0, e});
      continue;
    }
    // "F0", "F11" and "F1x" throw here. stoi throws std::out_of_range for "F99999999999".
    if (name.size() >= 2 && name[0] == 'F' && std::isdigit(static_cast<unsigned char>(name[1]))) {
      size_t used = 0;
      const int n = std::stoi(name.substr(1), &used);
      if (used != name.size() - 1 || n < 1 || n > 10) {
        throw std::invalid_argument("no such key: {" + name + "}");
      }
      out.push_back({key::Extended(static_cast<unsigned char>(key::kF1 + n - 1))});
      continue;
    }
    auto it = kNamed.find(name);
    if (it == kNamed.end()) throw std::invalid_argument("no such key: {" + name + "}");
    out.push_back({it->second});
  }
  return out;
}

void MemoryPrinter::Fail(int errorNumber) {
  problem_ = "the test printer fails with error " + std::to_string(errorNumber);
  throw PlatformError(errorNumber, problem_);
}

void MemoryPrinter::Probe() {
  ++probes_;
  problem_.clear();
  if (failWith_ != 0) Fail(failWith_);
}

void MemoryPrinter::Print(const std::string& printout, const std::string& title) {
  problem_.clear();
  if (failWith_ != 0) Fail(failWith_);
  // failWith_ stays set and fails every print. failNextPrint_ is cleared before throwing, so
  // exactly one print fails. A failed print records no job.
  if (failNextPrint_ != 0) {
    const int e = failNextPrint_;
    failNextPrint_ = 0;
    Fail(e);
  }
  jobs_.push_back({printout, title});
}

std::string MemoryPrinter::Output() const {
  std::string out;
  for (const Job& job : jobs_) out += job.printout;
  return out;
}

HeadlessPlatform::HeadlessPlatform() {
  std::string pattern = (fs::temp_directory_path() / "keylark-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("cannot make a temporary folder");
  folder_ = pattern;
  // printer_ keeps a plain pointer for TestPrinter before ownership moves to the base class.
  SetFiles(std::make_unique<FileSystem>(folder_));
  auto printer = std::make_unique<MemoryPrinter>();
  printer_ = printer.get();
  SetPrinter(std::move(printer));
  Randomize(1.0);
}

HeadlessPlatform::~HeadlessPlatform() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  fs::remove_all(folder_, ec);
}

void HeadlessPlatform::Type(const std::string& script) {
  for (auto& k : ParseKeyScript(script)) keys_.push_back(std::move(k));
}

Input HeadlessPlatform::ReadInput() {
  // A wait marker starts its hold when first seen: at clock 36000, {Wait 2} sets heldUntil_ to
  // 36002, and every call returns an empty Input until then. heldUntil_ is -1 when no hold runs,
  // and consecutive waits add up.
  while (!keys_.empty() && keys_.front().delaySeconds > 0.0) {
    if (heldUntil_ < 0.0) heldUntil_ = clock_ + keys_.front().delaySeconds;
    if (clock_ < heldUntil_) return {};
    heldUntil_ = -1.0;
    keys_.pop_front();
  }
  if (keys_.empty()) return {};
  Input in{std::move(keys_.front().key), keys_.front().mouse};
  keys_.pop_front();
  return in;
}

void HeadlessPlatform::Wait() {
  if (keys_.empty()) {
    throw ScriptExhausted("the key script ran out while the program waits for a key; screen:\n" +
                          Dump());
  }
  // During a hold, each step stops exactly on heldUntil_: from 36001.98 the clock goes to 36002.0,
  // not 36002.03.
  if (heldUntil_ >= 0.0 && clock_ < heldUntil_) {
    clock_ = std::min(heldUntil_, clock_ + 0.05);
  } else {
    clock_ += 0.05;
  }
}

void HeadlessPlatform::Sound(double frequency, Ticks length) {
  // The tone is logged at its start time before the clock moves past it, so tones follow one
  // another.
  tones_.push_back({frequency, length.count(), clock_});
  clock_ += Seconds(length).count();
}

void HeadlessPlatform::PlayMusic(const std::string& macro) {
  music_.push_back(macro);
}

std::string HeadlessPlatform::TimeText() {
  // The clock wraps into one day: 90061.5 becomes 3661, printed as 01:01:01.
  const long s = static_cast<long>(std::floor(clock_)) % 86400;
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02ld:%02ld:%02ld", s / 3600, (s / 60) % 60, s % 60);
  return buffer;
}

std::string HeadlessPlatform::Text(int row, int column, int length) {
  return Screen().RowText(row).substr(column - 1, length);
}

bool HeadlessPlatform::ScreenContains(const std::string& text) {
  // Each row is searched alone, so text wrapping across rows is not found.
  for (int r = 1; r <= TextScreen::kRows; ++r) {
    if (Screen().RowText(r).find(text) != std::string::npos) return true;
  }
  return false;
}

std::string HeadlessPlatform::Dump() {
  std::string out;
  for (int r = 1; r <= TextScreen::kRows; ++r) {
    char label[8];
    std::snprintf(label, sizeof label, "%2d|", r);
    out += label;
    for (char c : Screen().RowText(r)) {
      const auto b = static_cast<unsigned char>(c);
      // Control and high bytes show as '#' and zero bytes as blanks, keeping the dump readable in
      // a failure message.
      out.push_back(b >= 32 && b < 127 ? c : (b == 0 ? ' ' : '#'));
    }
    out += "|\n";
  }
  return out;
}

}  // namespace keylark
