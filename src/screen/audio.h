// Sound card output through PortAudio's default device. The callback renders
// the synthesizer's timeline; the caller blocks until the audio clock reaches
// the end of its tone, less the little look-ahead the edges need, so the
// program keeps in step with what is heard and tones follow each other with
// no gap. Without a device every tone still takes its time, in silence.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "screen/synth.h"

namespace keylark {

class AudioOutput {
 public:
  AudioOutput() = default;
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // Opens the default device; false (and silent waits from then on) if none.
  bool Open();
  // A sound card of our own: a thread asks for samples at the real-time pace of
  // a device and hands them to `sink`. Measures the output path without a card.
  void OpenVirtual(std::function<void(const float*, size_t)> sink);
  void Close();
  bool Available() const { return !stalled_ && (stream_ != nullptr || virtualRunning_); }

  // Plays and blocks for the duration. `interrupted` is asked now and then; when
  // it answers true the wait ends early.
  void PlayTone(double frequency, double seconds, const std::function<bool()>& interrupted);
  // Queues tones without waiting for them (background music, the bell).
  void Queue(const std::vector<ToneSegment>& tones);

  int Callback(float* out, unsigned long frames);

 private:
  static constexpr unsigned long kFramesPerBuffer = 256;
  // How far ahead of the audio clock the caller is let go.
  static constexpr double kLeadSeconds = 0.05;
  double EarliestStart() const;
  void* stream_ = nullptr;
  std::thread virtualCard_;
  std::atomic<bool> virtualRunning_{false};
  bool stalled_ = false;
  bool initialised_ = false;
  std::mutex mutex_;
  std::condition_variable advanced_;
  Synthesizer synth_;
  // Silent mode: the ideal end of the last tone on the steady clock.
  std::chrono::steady_clock::time_point silentEnd_{};
};

}  // namespace keylark
