// The hand-over between the program, which decides what to sound, and the
// sound card's real-time thread, which renders it. The program pushes tone
// segments into a lock-free single-producer single-consumer queue; the card's
// thread takes them at the start of each buffer, places them on the sample
// timeline and renders. Nothing on the card's side locks, allocates or waits,
// so a busy program cannot make the card miss a buffer. The card's side
// publishes its progress in atomics for the program to wait on.
#pragma once

#include <atomic>
#include <boost/lockfree/spsc_queue.hpp>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/sound/synth.h"

namespace keylark {

class ToneEngine {
 public:
  explicit ToneEngine(double sampleRate = Synthesizer::kDefaultSampleRate,
                      double edgeSeconds = Synthesizer::kDefaultEdgeSeconds);

  // Program side (one thread).
  //
  // Queues a segment; false when the queue is full. Segments of a tune carry
  // its identity: a tune that arrives while the same tune is still sounding,
  // with nothing queued after it, replaces it instead of following it.
  bool Push(const ToneSegment& segment, uint32_t tune = 0, bool tuneStart = false);
  // Queues segments that the card takes all at once or not at all, so that a
  // program held up between them cannot leave a gap inside (a symbol of Morse
  // keeps its timing). `group` (not 0) names them: where the card placed
  // their start on its timeline comes back through TakePlaced. False when the
  // queue has no room for them all.
  bool PushGroup(const std::vector<ToneSegment>& segments, uint64_t group);
  struct Placed {
    uint64_t group;
    double start;  // samples on the card's timeline
  };
  // The next group the card has placed since the last call; false when none.
  bool TakePlaced(Placed& placed);
  // Drops everything queued or still to sound: the program has stopped
  // waiting for the card and goes on without it.
  // With `silently`, a tone sounding now stops at once instead of falling
  // smoothly: the stream it was heard on is being replaced, and the rest of
  // its edge would start the next stream as a click of its own.
  void Abandon(bool silently = false);
  // Samples of sound (and silence) queued ahead of what has been rendered.
  // Exact on the program's side; from another thread it may lag a tone.
  double SamplesAhead() const;
  // How far ahead of the card the program should keep queued (seconds); set
  // while the card holds a long buffer.
  void SetLead(double seconds) { lead_.store(seconds, std::memory_order_relaxed); }
  double Lead() const { return lead_.load(std::memory_order_relaxed); }

  // Card side (the real-time thread).
  void Render(float* out, size_t frames);
  // Renders what a stream is filled with at once, as it takes its long
  // buffer: a buffer the card takes, but not a request of the card at its
  // pace (see LargestRequest).
  void Prefill(float* out, size_t frames);
  // The card ran out of samples at `at` (samples on its timeline): what it
  // was given after that was played late, after a gap of silence.
  void NoteGap(uint64_t at);
  // Renders the keying envelope alone, for measuring the timing; before the
  // first Render.
  void SetEnvelopeOnly(bool value) { synth_.SetEnvelopeOnly(value); }

  // Progress, readable from any thread.
  double SampleRate() const { return synth_.SampleRate(); }
  double EdgeSamples() const { return synth_.EdgeSamples(); }
  uint64_t Position() const { return position_.load(std::memory_order_acquire); }
  // When the card last took samples, on the steady clock (nanoseconds).
  int64_t RenderedAt() const { return renderedAt_.load(std::memory_order_acquire); }
  // The largest buffer the card has taken at once since the last reset: the
  // program queues further ahead than that.
  size_t LargestBuffer() const { return largestBuffer_.load(std::memory_order_relaxed); }
  // The largest the card has asked for at once, fills aside: a card that
  // has not asked for three of these has stalled.
  size_t LargestRequest() const { return largestRequest_.load(std::memory_order_relaxed); }
  void ResetLargestBuffer() {
    largestBuffer_.store(0, std::memory_order_relaxed);
    largestRequest_.store(0, std::memory_order_relaxed);
  }
  // Tones that came after the card had passed the end of the timeline while
  // it was still sounding: the program fell behind and the gap before them
  // grew.
  uint64_t LateTones() const { return lateTones_.load(std::memory_order_relaxed); }
  // Where the card first ran out of samples since the last call; false when
  // it has not. (Program side.)
  bool TakeGap(uint64_t& at);
  // Samples rendered since the last sound faded out and nothing was queued
  // (0 while there is something to sound).
  uint64_t SilentSamples() const;

  // Time within which a silence that follows the end of the timeline still
  // continues it (a pause between elements) instead of starting anew.
  static constexpr double kContinueSeconds = 0.25;

 private:
  struct Command {
    double frequency;
    double seconds;
    uint32_t epoch;
    uint32_t tune;
    bool tuneStart;
    uint64_t group = 0;
    uint32_t groupSize = 1;  // commands the card takes at once, from this one
    bool groupStart = false;
  };
  void Place(const Command& c);

  boost::lockfree::spsc_queue<Command, boost::lockfree::capacity<1024>> queue_;
  boost::lockfree::spsc_queue<Placed, boost::lockfree::capacity<1024>> placed_;
  std::atomic<uint32_t> epoch_{0};
  std::atomic<bool> silently_{false};  // how the card drops what the last Abandon dropped
  std::atomic<uint64_t> position_{0};
  std::atomic<int64_t> renderedAt_{0};
  std::atomic<size_t> largestBuffer_{0};
  std::atomic<size_t> largestRequest_{0};
  std::atomic<uint64_t> lateTones_{0};
  // Sums of the lengths pushed and taken (in samples), so that the program
  // knows how much is queued without asking the card's thread.
  std::atomic<double> pushedSamples_{0.0};  // written by the program's side
  std::atomic<double> lead_{0.0};
  std::atomic<double> takenSamples_{0.0};  // written by the card's side
  std::atomic<double> timelineEnd_{0.0};   // written by the card's side
  std::atomic<uint64_t> silentSince_{0};   // position when sound stopped; ~0 while busy
  static constexpr uint64_t kNoGap = ~uint64_t{0};
  std::atomic<uint64_t> gapAt_{kNoGap};  // the earliest gap not yet taken

  // Card side only.
  Synthesizer synth_;
  uint32_t seenEpoch_ = 0;
  bool afterPause_ = false;
  uint32_t tune_ = 0;
  double tuneStart_ = -1.0;
  double tuneEnd_ = -1.0;
};

}  // namespace keylark
