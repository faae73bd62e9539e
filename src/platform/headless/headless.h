// A platform with no terminal and no sound card: scripted keys, a virtual clock
// that tones and waits advance, a log of the tones played, inspection of the
// cell store and a temporary working folder. Every screen of the program runs
// on it in-process, in milliseconds.
#pragma once

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace keylark {

// Raised when the program waits for a key the script does not hold.
class ScriptExhausted : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Key script notation: plain characters stand for themselves; named keys go in
// braces: {Enter} {Esc} {Bksp} {Tab} {Space} {Up} {Down} {Left} {Right} {Home}
// {End} {PgUp} {PgDn} {Ins} {Del} {F1}..{F10} {Ctrl-C} {LBrace}; {Wait 2.5}
// holds the keys after it back until 2.5 more virtual seconds have passed.
// The mouse at row R, column C: {Click R,C}, {DoubleClick R,C} (two clicks at
// once), {WheelUp R,C} and {WheelDown R,C} (one notch each). A script that
// cannot be read throws std::invalid_argument (std::out_of_range for a number
// too large).
struct ScriptedKey {
  std::string key;
  double delaySeconds = 0.0;  // > 0 for a wait marker
  std::optional<MouseEvent> mouse;
};
std::vector<ScriptedKey> ParseKeyScript(const std::string& script);

// The printer of the tests: keeps every printout it is given, and fails on
// request with the PC's error number.
class MemoryPrinter : public Printer {
 public:
  struct Job {
    std::string printout;
    std::string title;
  };
  void Probe() override;
  void Print(const std::string& printout, const std::string& title) override;
  std::string Destination() const override { return "the test printer"; }
  std::string Problem() const override { return problem_; }
  // Every printout sent so far, one after the other.
  std::string Output() const;
  const std::vector<Job>& Jobs() const { return jobs_; }
  int Probes() const { return probes_; }
  // Probes and printouts fail with this number from now on (0: they work).
  void FailWith(int errorNumber) { failWith_ = errorNumber; }
  // Only the next printout fails, after its probe went well.
  void FailNextPrint(int errorNumber) { failNextPrint_ = errorNumber; }

 private:
  [[noreturn]] void Fail(int errorNumber);
  std::vector<Job> jobs_;
  std::string problem_;
  int probes_ = 0;
  int failWith_ = 0;
  int failNextPrint_ = 0;
};

struct ToneEvent {
  double frequency;
  double ticks;
  double startSeconds;
};

class HeadlessPlatform : public Platform {
 public:
  // Works in a new temporary folder, removed again on destruction.
  HeadlessPlatform();
  ~HeadlessPlatform() override;

  // Queues keys in script notation (see above).
  void Type(const std::string& script);
  size_t KeysLeft() const { return keys_.size() + (HoldsInput() ? 1 : 0); }

  void PlayMusic(const std::string& macro) override;
  void Bell() override { ++bells_; }
  // What a real platform says when sound goes off, is lost or comes back.
  void SoundNotice(const std::string& text) { ShowSoundNotice(text); }

  double SecondsSinceMidnight() override { return clock_; }
  std::string DateText() override { return date_; }
  std::string TimeText() override;

  // Whether the program has the mouse reported now, as a terminal would.
  bool MouseReported() const { return mouseReported_; }

  void SetClock(double seconds) { clock_ = seconds; }
  void SetDate(std::string date) { date_ = std::move(date); }
  const std::vector<ToneEvent>& Tones() const { return tones_; }
  void ClearTones() { tones_.clear(); }
  const std::vector<std::string>& MusicPlayed() const { return music_; }
  int Bells() const { return bells_; }
  MemoryPrinter& TestPrinter() { return *printer_; }
  // Prints through another printer from now on (TestPrinter is then gone).
  void UsePrinter(std::unique_ptr<Printer> printer) {
    printer_ = nullptr;
    SetPrinter(std::move(printer));
  }
  const std::filesystem::path& Folder() const { return folder_; }

  // Screen inspection.
  std::string Row(int row) { return Screen().RowText(row); }
  std::string Text(int row, int column, int length);
  bool ScreenContains(const std::string& text);
  std::string Dump();

 protected:
  Input ReadInput() override;
  void ReportMouse(bool on) override { mouseReported_ = on; }
  // Fails instead of hanging when the script has run out; advances the clock.
  void Wait() override;
  void Sound(double frequency, Ticks length) override;

 private:
  std::filesystem::path folder_;
  std::deque<ScriptedKey> keys_;
  double clock_ = 10 * 3600.0;
  double heldUntil_ = -1.0;
  std::string date_ = "12-12-2026";
  std::vector<ToneEvent> tones_;
  std::vector<std::string> music_;
  int bells_ = 0;
  bool mouseReported_ = false;
  MemoryPrinter* printer_ = nullptr;
};

}  // namespace keylark
