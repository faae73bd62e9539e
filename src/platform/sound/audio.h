// The tone generator on a sound card. Tones go to the card's real-time thread
// through the tone engine; the caller blocks until the audio clock reaches the
// end of its tone, less the little look-ahead the card needs, so the program
// keeps in step with what is heard and tones follow each other with no gap.
//
// A worker thread of its own opens the sound system, so that the program never
// waits for it at start-up; stops the stream after a little silence, so that
// a program waiting for a key costs nothing, and starts it again for the next
// tone; and reopens a stream that stops asking for samples. A caller never
// waits long for a device that does not answer: it goes on in silence, on an
// ideal timeline of its own, and sound comes back when the device does.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/sound/sound_device.h"
#include "platform/sound/tone_engine.h"

namespace keylark {

// How the user chose the output: a device by name, or no sound at all.
struct AudioOptions {
  std::string device;  // empty: the sound server's or ALSA's default
  bool soundOff = false;
};

// KEYLARK_AUDIO_DEVICE: unset or empty for the default device, "none" for no
// sound, anything else names the device (a sound server's sink, an ALSA PCM).
AudioOptions AudioOptionsFromEnvironment();

// The output devices of this machine, one line each: name, two blanks,
// description. Waits for the sound server (a second at most).
std::vector<std::string> ListAudioDevices();

class AudioOutput {
 public:
  enum class State {
    kOpening,  // the sound system is being opened
    kReady,    // a device plays, or will when there is something to play
    kOff,      // no sound: none chosen, or no device at start-up
    kLost,     // the device went away; opening it again is tried now and then
  };

  AudioOutput() = default;
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // Returns at once; the sound system is opened in the background.
  void Start(const AudioOptions& options);
  // Plays on a driver of the caller's (the virtual card of the tests).
  void Start(std::unique_ptr<SoundDriver> driver);
  // A virtual card that hands every buffer to `sink`; for tests and benchmarks.
  void OpenVirtual(std::function<void(const float*, size_t)> sink);
  void Close();

  // False once sound is known to be off or lost.
  bool Available() const;
  State CurrentState() const;
  // Why there is no sound (empty while there is).
  std::string Problem() const;
  // The device the user named when no sound system has it: the default
  // device plays instead, if there is one. Empty otherwise.
  std::string MissingDevice() const;

  // Plays and blocks for the duration. `interrupted` is asked now and then; when
  // it answers true the wait ends early.
  void PlayTone(double frequency, Seconds length, const std::function<bool()>& interrupted);
  // Plays tones that belong together (a symbol of Morse): the card takes them
  // all at once, so that their timing holds, and should the output stall while
  // they are heard, they are sent again whole once it plays again, after a
  // pause as long as the one they end with. Blocks like PlayTone; returns the
  // group's number for Heard, or 0 when it went by in silence.
  uint64_t PlayGroup(const std::vector<ToneSegment>& tones,
                     const std::function<bool()>& interrupted);
  // Whether the sound has been heard up to `offset` into a group: the card's
  // samples played, less the delay the sound system reports.
  bool Heard(uint64_t group, Seconds offset);
  // Blocks until everything played has been heard (or `interrupted`).
  void WaitHeard(const std::function<bool()>& interrupted);
  // Drops what is still to be heard.
  void Cut();
  // How long a caller waits for a stalled device (kGoneSeconds unless set).
  void SetPatience(double seconds) { goneSeconds_ = seconds; }
  // Queues tones without waiting for them (background music, the bell).
  void Queue(const std::vector<ToneSegment>& tones);
  // Queues a tune; the same tune arriving while it still sounds replaces it.
  void QueueTune(const std::string& name, const std::vector<ToneSegment>& tones);

  // Measurements for the benchmarks and tests.
  struct Counters {
    int opens = 0;      // streams opened
    int stops = 0;      // streams stopped after silence
    int starts = 0;     // streams started again for the next tone
    int reopens = 0;    // streams replaced because they stopped or failed
    int sentAgain = 0;  // times symbols cut by a stall or a gap were sent again
    uint64_t underruns = 0;
    double latencySeconds = 0.0;  // as the sound system reports it
  };
  Counters Stats() const;
  const ToneEngine& Engine() const;
  // True while a stream runs (open and not stopped after silence).
  bool Streaming() const;
  // The tone engine's audio clock, in samples rendered.
  uint64_t Position() const;
  // True when the caller stopped waiting for a silent device and goes on
  // without sound until the device plays again.
  bool Lost() const;

  // Seconds of silence after which the stream is stopped.
  static constexpr double kCloseAfterSeconds = 1.5;
  // A stream that has not asked for samples for this long is replaced. Most
  // stalls end by themselves (a busy or stopped server, a device waking from
  // suspension), and a new stream would only start later.
  static constexpr double kStallSeconds = 3.0;
  // A device that has not started to play this long after it was asked to has
  // stalled; the user is told once a stall has lasted this long.
  static constexpr double kGiveUpSeconds = 2.5;
  // A device that played and has not asked for samples for this long, or for
  // three of its largest requests, has stalled: the server ran dry.
  static constexpr double kStallDetectSeconds = 0.3;
  // A card that went this long without asking for samples had stopped: it
  // was not merely fed late.
  static constexpr double kDropoutSeconds = 0.1;
  // A caller waits this long at most for a stalled device to play again; then
  // it goes on in silence until the device plays again.
  static constexpr double kGoneSeconds = 30.0;

 private:
  struct Core;
  void Begin(std::unique_ptr<SoundDriver> driver);
  bool Audible();
  void Demand();
  void GiveUp();
  void SilentWait(double seconds, const std::function<bool()>& interrupted);
  // Sound heard so far, in samples on the card's timeline, were the delay
  // `latencySeconds`.
  double HeardPosition(double latencySeconds) const;
  // As far as it is heard even if the sound system holds the most it may.
  double SurelyHeard() const;
  void PruneHeard();
  // Watches the card while the program waits for it; after a stall, waits for
  // sound to come back and sends again what was not heard. False when the
  // device is gone (the caller goes on in silence).
  bool KeepPlaying(const std::function<bool()>& interrupted);
  struct Sent;
  // The symbol still to be heard whole that the card running out of samples
  // at `at` (samples on its timeline) split; nullptr when none.
  const Sent* SymbolCutAt(double at) const;
  // Whether what the stream holds after a gap at `at` ends before the symbol
  // that gap cut would be followed by the next.
  bool HoldsLessThanThePauseAfter(double at) const;
  // `gapAt`: where the card ran out of samples and played on after a gap;
  // negative for a card that stopped.
  bool Recover(const std::function<bool()>& interrupted, double gapAt);
  // `resend` is called with what was heard before the stall (samples on the
  // card's timeline) when the sound system says, before the stream plays on.
  // `ask`: whether to ask the stream what it played.
  bool WaitForSoundBack(const std::function<bool()>& interrupted, bool ask,
                        const std::function<void(double)>& resend);
  // Sends again what was not heard whole before the card stopped or ran dry
  // at `heard` (samples on its timeline).
  void SendAgain(double heard);
  void Resend();

  // Shared with the worker thread, which may outlive this object when it is
  // stuck in a device that does not answer.
  std::shared_ptr<Core> core_;
  AudioOptions options_;

  // Program side: whether the caller gave up on the device, and the ideal end
  // of the last silent tone on the steady clock.
  bool gaveUp_ = false;
  uint64_t gaveUpAt_ = 0;
  std::chrono::steady_clock::time_point silentEnd_{};

  // Groups queued and not yet heard whole, oldest first, with where the card
  // placed them (-1 until it has).
  struct Sent {
    uint64_t id;
    std::vector<ToneSegment> tones;
    double samples;
    double sounding;  // samples to the end of its last tone
    double start = -1.0;
  };
  std::deque<Sent> sent_;
  uint64_t nextGroup_ = 1;
  uint64_t heardThrough_ = 0;  // every group up to this one is heard (or gone)
  // The card's progress as the program last saw it.
  uint64_t lastPosition_ = 0;
  std::chrono::steady_clock::time_point lastProgress_{};
  std::chrono::steady_clock::time_point stoppedUntil_{};  // when the card last went on after a stop
  bool moving_ = false;  // the card has asked for samples since the queue was empty
  // Where the card first ran out of samples and has not yet been answered
  // (samples on its timeline); negative when it has not.
  double gapAt_ = -1.0;
  int sentAgain_ = 0;
  bool recovering_ = false;
  double goneSeconds_ = kGoneSeconds;
  std::chrono::steady_clock::time_point recoverSince_{};
};

}  // namespace keylark
