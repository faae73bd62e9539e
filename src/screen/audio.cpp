#include "screen/audio.h"

#include <fcntl.h>
#include <portaudio.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

namespace keylark {
namespace {

int PaCallback(const void* /*input*/, void* output, unsigned long frames,
               const PaStreamCallbackTimeInfo* /*time*/, PaStreamCallbackFlags /*flags*/,
               void* user) {
  return static_cast<AudioOutput*>(user)->Callback(static_cast<float*>(output), frames);
}

// Audio libraries report on stderr while they probe devices; the terminal must
// show only the screen, so stderr goes to /dev/null for the duration.
class QuietStderr {
 public:
  QuietStderr() {
    saved_ = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
      ::dup2(null, STDERR_FILENO);
      ::close(null);
    }
  }
  ~QuietStderr() {
    if (saved_ >= 0) {
      ::dup2(saved_, STDERR_FILENO);
      ::close(saved_);
    }
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace

AudioOutput::~AudioOutput() {
  Close();
}

bool AudioOutput::Open() {
  QuietStderr quiet;
  if (Pa_Initialize() != paNoError) return false;
  initialised_ = true;
  PaStream* stream = nullptr;
  const PaDeviceIndex device = Pa_GetDefaultOutputDevice();
  if (device == paNoDevice) return false;
  const PaDeviceInfo* info = Pa_GetDeviceInfo(device);
  if (info == nullptr) return false;
  // The low latency keeps what is heard close behind the program's own time.
  PaStreamParameters output{};
  output.device = device;
  output.channelCount = 1;
  output.sampleFormat = paFloat32;
  output.suggestedLatency = info->defaultLowOutputLatency;
  const PaError opened = Pa_OpenStream(&stream, nullptr, &output, Synthesizer::kDefaultSampleRate,
                                       kFramesPerBuffer, paNoFlag, PaCallback, this);
  if (opened != paNoError) return false;
  if (Pa_StartStream(stream) != paNoError) {
    Pa_CloseStream(stream);
    return false;
  }
  stream_ = stream;
  return true;
}

void AudioOutput::OpenVirtual(std::function<void(const float*, size_t)> sink) {
  virtualRunning_ = true;
  virtualCard_ = std::thread([this, sink = std::move(sink)] {
    std::vector<float> buffer(kFramesPerBuffer);
    const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(kFramesPerBuffer / Synthesizer::kDefaultSampleRate));
    auto next = std::chrono::steady_clock::now();
    while (virtualRunning_) {
      Callback(buffer.data(), kFramesPerBuffer);
      sink(buffer.data(), buffer.size());
      next += period;
      // A card's clock never hurries to catch up: when this thread was held up,
      // the card simply goes on from now.
      const auto now = std::chrono::steady_clock::now();
      if (next < now) next = now;
      std::this_thread::sleep_until(next);
    }
  });
}

void AudioOutput::Close() {
  if (virtualRunning_) {
    virtualRunning_ = false;
    virtualCard_.join();
  }
  QuietStderr quiet;
  if (stream_ != nullptr) {
    Pa_StopStream(static_cast<PaStream*>(stream_));
    Pa_CloseStream(static_cast<PaStream*>(stream_));
    stream_ = nullptr;
  }
  if (initialised_) {
    Pa_Terminate();
    initialised_ = false;
  }
}

double AudioOutput::EarliestStart() const {
  // A tone that arrives after the rendering has passed the end of the timeline
  // (the falling edge has begun) starts where its rising edge can be heard whole.
  return static_cast<double>(synth_.Position()) + synth_.EdgeSamples() / 2.0 + 1.0;
}

int AudioOutput::Callback(float* out, unsigned long frames) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    synth_.Render(out, frames);
  }
  advanced_.notify_all();
  return paContinue;
}

void AudioOutput::Queue(const std::vector<ToneSegment>& tones) {
  if (!Available()) return;
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& t : tones) synth_.Append(t, EarliestStart());
}

void AudioOutput::PlayTone(double frequency, double seconds,
                           const std::function<bool()>& interrupted) {
  if (seconds <= 0) return;
  if (!Available()) {
    // No sound card: wait on an ideal timeline of our own so that long runs of
    // short tones do not drift either.
    const auto now = std::chrono::steady_clock::now();
    if (silentEnd_ < now) silentEnd_ = now;
    silentEnd_ += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(seconds));
    while (std::chrono::steady_clock::now() < silentEnd_) {
      if (interrupted()) return;
      const auto left = silentEnd_ - std::chrono::steady_clock::now();
      std::this_thread::sleep_for(
          std::min<std::chrono::steady_clock::duration>(left, std::chrono::milliseconds(20)));
    }
    return;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  synth_.Append({frequency, seconds}, EarliestStart());
  // Return while the next tone can still join this one seamlessly: well before
  // the falling edge is rendered, since a device may ask for several buffers
  // at once and the caller needs a moment to queue the next tone.
  const double returnAt =
      synth_.TimelineEnd() - synth_.EdgeSamples() - kLeadSeconds * Synthesizer::kDefaultSampleRate;
  // A device that stops asking for samples must not hang the program: after
  // half a second without progress the output is given up and waits go on in
  // silence.
  auto lastProgress = std::chrono::steady_clock::now();
  uint64_t lastPosition = synth_.Position();
  while (static_cast<double>(synth_.Position()) < returnAt) {
    if (interrupted()) return;
    advanced_.wait_for(lock, std::chrono::milliseconds(20));
    const auto now = std::chrono::steady_clock::now();
    if (synth_.Position() != lastPosition) {
      lastPosition = synth_.Position();
      lastProgress = now;
    } else if (now - lastProgress > std::chrono::milliseconds(500)) {
      stalled_ = true;
      return;
    }
  }
}

}  // namespace keylark
