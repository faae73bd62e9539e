// Output straight to ALSA, for machines without a sound server. Only the one
// device is opened (no scan of every card), and the library is loaded when
// sound is opened, so that a machine without it still runs.
#include <alsa/asoundlib.h>
#include <poll.h>

#include <atomic>
#include <condition_variable>
#include <cstdarg>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/optional_library.h"
#include "platform/sound/sound_device.h"

namespace keylark {
namespace {

#define KEYLARK_ALSA_FUNCTIONS(X)     \
  X(snd_pcm_open)                     \
  X(snd_pcm_close)                    \
  X(snd_pcm_set_params)               \
  X(snd_pcm_get_params)               \
  X(snd_pcm_avail_update)             \
  X(snd_pcm_writei)                   \
  X(snd_pcm_recover)                  \
  X(snd_pcm_drop)                     \
  X(snd_pcm_prepare)                  \
  X(snd_pcm_poll_descriptors_count)   \
  X(snd_pcm_poll_descriptors)         \
  X(snd_pcm_poll_descriptors_revents) \
  X(snd_strerror)                     \
  X(snd_lib_error_set_handler)        \
  X(snd_device_name_hint)             \
  X(snd_device_name_get_hint)         \
  X(snd_device_name_free_hint)

constexpr const char* kAlsaFile = "libasound.so.2";

struct AlsaLibrary {
  KEYLARK_ALSA_FUNCTIONS(KEYLARK_LIBRARY_MEMBER)

  bool Load(std::string& error) {
    OptionalLibrary library(kAlsaFile, "ALSA library");
    // The lookup list is closed by the trailing true, so Load succeeds only if the file opened and
    // every listed function was found; on failure the error text comes from the library loader.
    if (!(library.Opened() && KEYLARK_ALSA_FUNCTIONS(KEYLARK_LIBRARY_FIND) true)) {
      error = library.Error();
      return false;
    }
    // The library reports on stderr, which belongs to the screen.
    snd_lib_error_set_handler(&Quiet);
    return true;
  }

  static void Quiet(const char* /*file*/, int /*line*/, const char* /*function*/, int /*err*/,
                    const char* /*fmt*/, ...) {}
};

// The device's buffer and how often it asks; see the sound server's driver.
constexpr unsigned kLatencyMicroseconds = 40000;

class AlsaStream : public SoundStream {
 public:
  AlsaStream(AlsaLibrary& alsa, ToneEngine& engine) : alsa_(alsa), engine_(engine) {}
  // stop_ is set under the mutex so that a Run waiting in a pause cannot miss it. The thread is
  // joined before the device is closed, because Run uses pcm_ until it returns.
  ~AlsaStream() override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    resumed_.notify_all();
    if (thread_.joinable()) thread_.join();
    if (pcm_ != nullptr) alsa_.snd_pcm_close(pcm_);
  }
  AlsaStream(const AlsaStream&) = delete;
  AlsaStream& operator=(const AlsaStream&) = delete;

  bool Open(const std::string& device, std::string& error) {
    const std::string name = device.empty() ? "default" : device;
    // The device is opened non-blocking, so snd_pcm_writei returns -EAGAIN instead of waiting;
    // WriteAll and WaitForRoom then wait with poll.
    int e = alsa_.snd_pcm_open(&pcm_, name.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    if (e < 0) {
      // Clearing pcm_ keeps the destructor from closing a handle that never opened. A later
      // failure leaves pcm_ set, and the destructor closes it.
      pcm_ = nullptr;
      error = name + ": " + alsa_.snd_strerror(e);
      return false;
    }
    // This asks for mono float samples at the engine's rate, with resampling allowed. The buffer
    // the device actually grants is read back below.
    e = alsa_.snd_pcm_set_params(pcm_, SND_PCM_FORMAT_FLOAT, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                                 static_cast<unsigned>(engine_.SampleRate()), 1,
                                 kLatencyMicroseconds);
    snd_pcm_uframes_t buffer = 0;
    if (e >= 0) e = alsa_.snd_pcm_get_params(pcm_, &buffer, &period_);
    if (e < 0) {
      error = name + ": " + alsa_.snd_strerror(e);
      return false;
    }
    // Latency is the granted buffer, not the requested one. For example, 1920 frames at 48000 Hz
    // gives 0.04 s.
    latency_ = static_cast<double>(buffer) / engine_.SampleRate();
    // The thread starts last because Run reads period_ and pcm_, which are set above.
    thread_ = std::thread([this] { Run(); });
    return true;
  }

  void Pause(bool paused) override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      paused_ = paused;
    }
    resumed_.notify_all();
  }
  bool Failed() const override { return failed_.load(); }
  uint64_t Underruns() const override { return underruns_.load(); }
  double LatencySeconds() const override { return latency_; }

 private:
  void Run() {
    RaiseToRealtime();
    // One write covers up to four periods. With a period of 480 and 3000 frames free, 1920 are
    // rendered.
    std::vector<float> buffer(period_ * 4);
    const int count = alsa_.snd_pcm_poll_descriptors_count(pcm_);
    // A negative descriptor count leaves the list empty. poll then just sleeps for its timeout.
    std::vector<pollfd> fds(static_cast<size_t>(std::max(count, 0)));
    if (count > 0) alsa_.snd_pcm_poll_descriptors(pcm_, fds.data(), static_cast<unsigned>(count));
    while (!stop_) {
      if (paused_) {
        // The device stops at once; it starts again when the buffer fills.
        alsa_.snd_pcm_drop(pcm_);
        std::unique_lock<std::mutex> lock(mutex_);
        resumed_.wait(lock, [&] { return stop_ || !paused_; });
        if (stop_) return;
        lock.unlock();
        // After snd_pcm_drop the device must be prepared again before it accepts writes.
        alsa_.snd_pcm_prepare(pcm_);
      }
      snd_pcm_sframes_t avail = alsa_.snd_pcm_avail_update(pcm_);
      if (avail < 0) {
        // Everything written had been played.
        if (!Recover(static_cast<int>(avail), engine_.Position())) return;
        continue;
      }
      // Rendering waits until at least a whole period is free, so writes stay period-sized rather
      // than trickling in.
      if (static_cast<snd_pcm_uframes_t>(avail) < period_) {
        WaitForRoom(fds);
        continue;
      }
      const auto frames = std::min<size_t>(static_cast<size_t>(avail), buffer.size());
      engine_.Render(buffer.data(), frames);
      if (!WriteAll(buffer.data(), frames, fds)) return;
    }
  }

  // Woken by the device, or now and then to see whether to stop.
  void WaitForRoom(std::vector<pollfd>& fds) {
    ::poll(fds.data(), fds.size(), 100);
    unsigned short events = 0;
    alsa_.snd_pcm_poll_descriptors_revents(pcm_, fds.data(), static_cast<unsigned>(fds.size()),
                                           &events);
  }

  // What was rendered goes to the device whole: should it have run dry
  // meanwhile, it is played late, never dropped.
  bool WriteAll(const float* samples, size_t frames, std::vector<pollfd>& fds) {
    // Checking stop_ here lets the destructor end a write that keeps meeting a full device.
    while (frames > 0 && !stop_) {
      const snd_pcm_sframes_t written = alsa_.snd_pcm_writei(pcm_, samples, frames);
      if (written >= 0) {
        // The stream has one channel, so frames and floats advance by the same count.
        samples += written;
        frames -= static_cast<size_t>(written);
      } else if (written == -EAGAIN) {
        WaitForRoom(fds);
      } else {
        // The device ran dry before these: the gap came where they start.
        if (!Recover(static_cast<int>(written), engine_.Position() - frames)) return false;
      }
    }
    return true;
  }

  // `at`: where on the engine's timeline a gap would come.
  bool Recover(int error, uint64_t at) {
    // Only an underrun (-EPIPE) or a suspend (-ESTRPIPE) counts as a gap. Other errors are just
    // handed to snd_pcm_recover.
    if (error == -EPIPE || error == -ESTRPIPE) {
      ++underruns_;
      engine_.NoteGap(at);
    }
    if (alsa_.snd_pcm_recover(pcm_, error, 1) < 0) {
      // If recovery fails, Run returns and the thread ends; Failed then reports the stream as
      // dead.
      failed_ = true;
      return false;
    }
    return true;
  }

  AlsaLibrary& alsa_;
  ToneEngine& engine_;
  snd_pcm_t* pcm_ = nullptr;
  snd_pcm_uframes_t period_ = 0;
  double latency_ = 0.0;
  std::thread thread_;
  std::mutex mutex_;  // for pausing; the program never takes it
  std::condition_variable resumed_;
  // paused_ is written under mutex_ so the wait predicate and notify_all cannot race past each
  // other.
  std::atomic<bool> paused_{false};
  std::atomic<bool> stop_{false};
  std::atomic<bool> failed_{false};
  std::atomic<uint64_t> underruns_{0};
};

class AlsaDriver : public SoundDriver {
 public:
  AlsaDriver(std::unique_ptr<AlsaLibrary> alsa, std::string device)
      : alsa_(std::move(alsa)), device_(std::move(device)) {}

  std::unique_ptr<SoundStream> Open(ToneEngine& engine, std::string& error) override {
    // The stream keeps a reference to this driver's library, so the driver must outlive every
    // stream it opens.
    auto stream = std::make_unique<AlsaStream>(*alsa_, engine);
    if (!stream->Open(device_, error)) return nullptr;
    return stream;
  }
  std::string Name() const override { return "ALSA"; }

  // Whether the device can be opened at all.
  bool Check(std::string& error) {
    // Uses the same fallback name as AlsaStream::Open. The device is closed at once, so only its
    // availability is tested.
    const std::string name = device_.empty() ? "default" : device_;
    snd_pcm_t* pcm = nullptr;
    const int e =
        alsa_->snd_pcm_open(&pcm, name.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    if (e < 0) {
      error = name + ": " + alsa_->snd_strerror(e);
      return false;
    }
    alsa_->snd_pcm_close(pcm);
    return true;
  }

 private:
  std::unique_ptr<AlsaLibrary> alsa_;
  std::string device_;
};

}  // namespace

// Either step failing returns null with error filled; the library is loaded before any device is
// tried.
std::unique_ptr<SoundDriver> OpenAlsaDriver(const std::string& device, std::string& error) {
  auto alsa = std::make_unique<AlsaLibrary>();
  if (!alsa->Load(error)) return nullptr;
  auto driver = std::make_unique<AlsaDriver>(std::move(alsa), device);
  if (!driver->Check(error)) return nullptr;
  return driver;
}

std::vector<std::string> ListAlsaDevices() {
  std::vector<std::string> lines;
  AlsaLibrary alsa;
  std::string error;
  if (!alsa.Load(error)) return lines;
  void** hints = nullptr;
  // Card -1 asks for hints from all cards.
  if (alsa.snd_device_name_hint(-1, "pcm", &hints) < 0 || hints == nullptr) return lines;
  for (void** h = hints; *h != nullptr; ++h) {
    char* name = alsa.snd_device_name_get_hint(*h, "NAME");
    char* description = alsa.snd_device_name_get_hint(*h, "DESC");
    char* direction = alsa.snd_device_name_get_hint(*h, "IOID");
    // A hint with no IOID serves both directions, so it is listed as an output.
    const bool output = direction == nullptr || std::string(direction) == "Output";
    if (name != nullptr && output) {
      std::string text = description != nullptr ? description : "";
      // Descriptions can span several lines; they are flattened so each device takes one line.
      for (char& c : text) {
        if (c == '\n') c = ' ';
      }
      lines.push_back(std::string(name) + "  " + text);
    }
    // The hint strings are allocated for the caller and freed with free, which ignores null.
    std::free(name);
    std::free(description);
    std::free(direction);
  }
  alsa.snd_device_name_free_hint(hints);
  return lines;
}

std::string AlsaLibraryVersion() {
  OptionalLibrary library(kAlsaFile, "ALSA library");
  decltype(&::snd_asoundlib_version) version = nullptr;
  // Returns an empty string when the library or its version function cannot be found.
  return library.Find(version, "snd_asoundlib_version") ? version() : "";
}

}  // namespace keylark
