// The PC the trainer was written for, as an interface: text screen, keyboard,
// tone generator, clock, random numbers, files and printer. The terminal
// platform drives a real terminal and sound card; the headless one runs every
// screen in-process for the tests.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/disk/files.h"
#include "platform/durations.h"
#include "platform/input.h"
#include "platform/printer/printer.h"
#include "platform/text_screen.h"

namespace keylark {

inline constexpr double kSilentFrequency = 32767;

// One tone (or, at kSilentFrequency, a pause) of the tone generator.
struct Tone {
  double frequency;
  Ticks length;
};

// Extended keys arrive as a zero byte followed by the PC scan code.
namespace key {
inline constexpr char kEnter = 13;
inline constexpr char kBackspace = 8;
inline constexpr char kEsc = 27;
inline constexpr unsigned char kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77, kEnd = 79,
                               kDown = 80, kPgDn = 81, kIns = 82, kDel = 83, kF1 = 59, kF10 = 68;
inline std::string Extended(unsigned char scan) {
  return std::string(1, '\0') + char(scan);
}
inline bool IsExtended(const std::string& k) {
  return k.size() == 2 && k[0] == '\0';
}
inline bool Is(const std::string& k, unsigned char scan) {
  return IsExtended(k) && static_cast<unsigned char>(k[1]) == scan;
}
}  // namespace key

class Platform {
 public:
  Platform();
  virtual ~Platform() = default;
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  TextScreen& Screen() { return screen_; }
  FileSystem& Files() { return *files_; }
  Printer& Print() { return *printer_; }

  // Keyboard: one key without waiting: "", one byte, or a zero byte and a scan
  // code. Ctrl-C ends the program here unless it is an ordinary key (below).
  std::string PollKey();
  // Blocks until a key may be waiting or a short while has passed; shows the
  // screen first. Every polling loop calls this so that none spins a core.
  void Idle();

  // Mouse: waits for a key or, while the mouse is on, a mouse event. Only the
  // screens that act on the mouse read it here; every other read drops mouse
  // events, so that a click never reaches a screen as a stray key. The
  // terminal reports the mouse only while the program waits here, so that
  // elsewhere its own text selection works.
  Input WaitInput();
  // While the condition holds the mouse is off: a candidate locked into a
  // test must have nothing to click.
  void SetMouseOffWhen(std::function<bool()> condition) { mouseOff_ = std::move(condition); }

  // Tone generator. Blocks for the duration; frequency 32767 is silence. A
  // negative duration is an illegal function call, as on the PC.
  void PlayTone(double frequency, Ticks length);
  // The tones and pauses of one symbol of Morse, which the learner hears whole
  // or, should the sound stall in it, hears again whole. Returns once they are
  // queued: the sound may still be well ahead of what is heard.
  void PlaySymbol(const std::vector<Tone>& tones);
  // What the screen shows and what the keys mean follow the sound as heard,
  // not as queued: `action` runs once the first `tones` tones of the last
  // symbol or tone played have been heard (all of them when negative); at
  // once where nothing is still to be heard.
  void WhenHeard(std::function<void()> action, int tones = -1);
  // In such an action: the clock when the sound reached its point.
  double HeardAt() const { return heardAt_; }
  // Waits until everything played has been heard, doing what was to follow.
  void WaitHeard();
  // Ends the sound still to be heard and what was to follow it (the learner
  // left in the middle of a send).
  void DropSound();
  // Music macro language string, played in the background.
  virtual void PlayMusic(const std::string& macro) = 0;
  virtual void Bell() = 0;
  virtual bool SoundAvailable() const { return true; }
  // Who tells the user about sound: called on the program's own thread, from
  // a wait or a tone, with one line when there is something to say (while
  // sound is lost, again at every call, so that the notice can wait for a free
  // row) and with the empty text when sound is back.
  void SetSoundNoticeHandler(std::function<void(const std::string&)> handler) {
    soundNotice_ = std::move(handler);
  }

  // Clock.
  virtual double SecondsSinceMidnight() = 0;
  virtual std::string DateText() = 0;  // "MM-DD-YYYY"
  virtual std::string TimeText() = 0;  // "HH:MM:SS"

  // Random numbers, uniform in [0, 1).
  void Randomize(double seed);
  double Random();

  // While the condition holds, Ctrl-C is an ordinary key (byte 3) instead of
  // ending the program: a secured system must not let a candidate out.
  void SetCtrlCIsKeyWhen(std::function<bool()> condition) { ctrlCIsKey_ = std::move(condition); }
  bool CtrlCIsKey() const { return ctrlCIsKey_ && ctrlCIsKey_(); }

  // Called on the program's thread at every key poll, wait and tone, whatever
  // screen waits: for work that must go on meanwhile (a test's journal). It
  // must not poll keys itself.
  void SetTicker(std::function<void()> ticker) { ticker_ = std::move(ticker); }

  // Helpers built on the primitives above.
  std::string WaitKey();  // polls until a key arrives
  void FlushKeys();       // empties the keyboard queue
  // Reads an echoed line at the cursor, Backspace editing, ended by Enter. When
  // stayOnLine is false the cursor then moves to the next line.
  std::string ReadLine(bool stayOnLine = true);

 protected:
  // The primitives the rules above are built on.
  // A key or a mouse event as the device gives it (a click for every press of
  // the first button), or nothing.
  virtual Input ReadInput() = 0;
  // Turns the device's mouse reports on or off; called when that changes.
  virtual void ReportMouse(bool /*on*/) {}
  virtual void Wait() = 0;  // Idle without the checks
  virtual void Sound(double frequency, Ticks length) = 0;
  // Plays tones as one group (see PlaySymbol) and returns a number for it that
  // Heard knows, or 0 when the group is as good as heard once this returns
  // (no sound, or a platform that blocks for the whole duration).
  virtual uint64_t SoundGroup(const std::vector<Tone>& tones);
  // Whether the sound has been heard up to `offset` into group `group`.
  virtual bool Heard(uint64_t /*group*/, Ticks /*offset*/) { return true; }
  // Waits until all of the sound has been heard, calling RunHeard meanwhile.
  virtual void WaitSoundHeard() {}
  virtual void CutSound() {}
  // Runs the actions whose sound has been heard, in order; true when one ran.
  bool RunHeard();
  // Called after RunHeard has run actions: the screen has changed.
  virtual void AfterHeard() {}
  // Throws EndProgram when the program must end at once whatever it is doing
  // (a termination signal, the keyboard gone). Checked at every key poll, wait
  // and tone.
  virtual void CheckEnd() {}

  void ShowSoundNotice(const std::string& text) {
    if (soundNotice_) soundNotice_(text);
  }

  // True while an input read after a wheel turn waits to be taken.
  bool HoldsInput() const { return readAhead_.has_value(); }

  void SetFiles(std::unique_ptr<FileSystem> files) { files_ = std::move(files); }
  void SetPrinter(std::unique_ptr<Printer> printer) { printer_ = std::move(printer); }

 private:
  TextScreen screen_;
  std::unique_ptr<FileSystem> files_;
  std::unique_ptr<Printer> printer_;
  std::mt19937_64 random_{12345};
  std::function<bool()> ctrlCIsKey_;
  std::function<void(const std::string&)> soundNotice_;
  std::function<bool()> mouseOff_;
  std::function<void()> ticker_;
  bool ticking_ = false;
  void Tick();

  struct HeardAction {
    uint64_t group;
    Ticks offset;
    double began;  // the clock when the group began to sound, where it blocked
    std::function<void()> action;
  };
  double lastBegan_ = 0;
  double heardAt_ = 0;
  std::vector<HeardAction> heardActions_;
  uint64_t lastGroup_ = 0;
  std::vector<Tone> lastTones_;
  bool runningHeard_ = false;

  // Mouse state: whether the device reports it, an input read ahead while a
  // burst of wheel notches was gathered, and the last click, which a second
  // one in its cell soon after makes a double click.
  struct LastClick {
    double seconds;
    int row;
    int column;
  };
  bool MouseOn() const { return !(mouseOff_ && mouseOff_()); }
  void WantMouse(bool on);
  Input NextInput();
  MouseEvent Completed(MouseEvent event);
  bool reportingMouse_ = false;
  std::optional<Input> readAhead_;
  std::optional<LastClick> lastClick_;
};

}  // namespace keylark
