// A platform with no terminal and no sound card: scripted keys, a virtual clock
// that tones and waits advance, a log of the tones played, inspection of the
// cell store and a temporary working folder. Every screen of the program runs
// on it in-process, in milliseconds.
#pragma once

#include <deque>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "screen/platform.h"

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
struct ScriptedKey {
  std::string key;
  double delaySeconds = 0.0;  // > 0 for a wait marker
};
std::vector<ScriptedKey> ParseKeyScript(const std::string& script);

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
  size_t KeysLeft() const { return keys_.size(); }

  std::string PollKey() override;
  void Idle() override;
  void PlayTone(double frequency, double ticks) override;
  void PlayMusic(const std::string& macro) override;
  void Bell() override { ++bells_; }
  // What a real platform says when sound goes off, is lost or comes back.
  void SoundNotice(const std::string& text) { ShowSoundNotice(text); }

  double SecondsSinceMidnight() override { return clock_; }
  std::string DateText() override { return date_; }
  std::string TimeText() override;

  void SetClock(double seconds) { clock_ = seconds; }
  void SetDate(std::string date) { date_ = std::move(date); }
  const std::vector<ToneEvent>& Tones() const { return tones_; }
  void ClearTones() { tones_.clear(); }
  const std::vector<std::string>& MusicPlayed() const { return music_; }
  int Bells() const { return bells_; }
  MemoryPrinter& TestPrinter() { return *printer_; }
  const std::filesystem::path& Folder() const { return folder_; }

  // Screen inspection.
  std::string Row(int row) { return Screen().RowText(row); }
  std::string Text(int row, int column, int length);
  bool ScreenContains(const std::string& text);
  std::string Dump();

 private:
  std::filesystem::path folder_;
  std::deque<ScriptedKey> keys_;
  double clock_ = 10 * 3600.0;
  double heldUntil_ = -1.0;
  std::string date_ = "12-12-2026";
  std::vector<ToneEvent> tones_;
  std::vector<std::string> music_;
  int bells_ = 0;
  MemoryPrinter* printer_ = nullptr;
};

}  // namespace keylark
