// A sound card of our own for tests and benchmarks: each stream is a thread
// that asks for a buffer of samples at the real-time pace of a device and
// hands it to a sink. Faults of real machines can be put in: the card stops
// asking for a while, a stream dies, no stream can be opened.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>

#include "platform/sound/sound_device.h"

namespace keylark {

class VirtualCard : public SoundDriver {
 public:
  using Sink = std::function<void(const float*, size_t)>;
  static constexpr size_t kFramesPerBuffer = 256;

  explicit VirtualCard(Sink sink, size_t framesPerBuffer = kFramesPerBuffer);
  ~VirtualCard() override;

  std::unique_ptr<SoundStream> Open(ToneEngine& engine, std::string& error) override;
  std::string Name() const override { return "virtual card"; }

  // While held, no stream asks for samples (a sound server stopped for a
  // while); released, they go on where they were.
  void Hold(bool held);
  // A device behind a sound server: each stream holds `seconds` of samples
  // before the sink hears them (and reports that as its latency), drops what
  // it holds when closed, and while held the sink hears silence, as from a
  // device that ran dry. Before the first stream opens.
  // `reported`: the delay it reports, when less than it holds (a server that
  // keeps part of it in the device).
  void SetBuffer(double seconds, double reported = -1) {
    bufferSeconds_ = seconds;
    reportedSeconds_ = reported;
  }
  // A server that offers a long buffer of `asked` seconds during a long send:
  // when a stream takes it, the stream is filled that far at once and asks
  // for nothing more until what it holds falls to `granted` seconds, the
  // delay it then reports (PulseAudio grants less than asked and keeps the
  // rest in the device). Needs SetBuffer. Before the first stream opens.
  void SetLongBuffer(double asked, double granted) {
    longAsked_ = asked;
    longGranted_ = granted;
  }
  // The program's feed comes `seconds` late: the card plays out what it
  // holds, then silence, and tells the engine where it ran out; then it takes
  // what it lacks at once and plays on, late (a server that ran dry).
  void RunDry(double seconds);
  // Streams open now stop asking for samples for good, until they are closed.
  void KillOpenStreams();
  // Opening fails while refused (the device has gone).
  void RefuseOpens(bool refused) { refuse_ = refused; }
  // Opening does not return while held (a device that never answers).
  void HoldOpens(bool held);

  int Opens() const { return opens_; }
  int Closes() const { return closes_; }
  // Whether a stream is open and asking for samples.
  bool Running() const { return running_ > 0; }

 private:
  class Stream;
  Sink sink_;
  size_t frames_;
  double bufferSeconds_ = 0.0;
  double reportedSeconds_ = -1.0;
  double longAsked_ = 0.0;
  double longGranted_ = 0.0;
  std::mutex mutex_;  // guards the sink's calls and the fault flags below
  std::condition_variable changed_;
  bool held_ = false;
  bool holdOpens_ = false;
  int generation_ = 0;  // streams of an older generation are dead
  std::atomic<bool> refuse_{false};
  std::atomic<int64_t> dryFrames_{0};  // the card's requests still to go unanswered
  std::atomic<int> opens_{0};
  std::atomic<int> closes_{0};
  std::atomic<int> running_{0};
};

}  // namespace keylark
