// Output through the sound server's own client library (PulseAudio, or
// PipeWire's server for PulseAudio clients). The library is loaded when sound
// is opened, off the program's start-up, and only on machines that have it.
#include <pulse/pulseaudio.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/optional_library.h"
#include "platform/sound/sound_device.h"

namespace keylark {
namespace {

#define KEYLARK_PULSE_FUNCTIONS(X)    \
  X(pa_threaded_mainloop_new)         \
  X(pa_threaded_mainloop_free)        \
  X(pa_threaded_mainloop_start)       \
  X(pa_threaded_mainloop_stop)        \
  X(pa_threaded_mainloop_lock)        \
  X(pa_threaded_mainloop_unlock)      \
  X(pa_threaded_mainloop_get_api)     \
  X(pa_context_new)                   \
  X(pa_context_unref)                 \
  X(pa_context_connect)               \
  X(pa_context_disconnect)            \
  X(pa_context_get_state)             \
  X(pa_context_set_state_callback)    \
  X(pa_context_errno)                 \
  X(pa_context_get_sink_info_list)    \
  X(pa_context_get_sink_info_by_name) \
  X(pa_context_get_server_info)       \
  X(pa_strerror)                      \
  X(pa_operation_unref)               \
  X(pa_operation_cancel)              \
  X(pa_operation_get_state)           \
  X(pa_stream_new)                    \
  X(pa_stream_unref)                  \
  X(pa_stream_connect_playback)       \
  X(pa_stream_disconnect)             \
  X(pa_stream_get_state)              \
  X(pa_stream_set_state_callback)     \
  X(pa_stream_set_write_callback)     \
  X(pa_stream_set_underflow_callback) \
  X(pa_stream_get_underflow_index)    \
  X(pa_stream_begin_write)            \
  X(pa_stream_cancel_write)           \
  X(pa_stream_write)                  \
  X(pa_stream_get_buffer_attr)        \
  X(pa_stream_cork)                   \
  X(pa_stream_update_timing_info)     \
  X(pa_stream_get_timing_info)        \
  X(pa_stream_flush)                  \
  X(pa_stream_set_buffer_attr)

constexpr const char* kPulseFile = "libpulse.so.0";

struct PulseLibrary {
  KEYLARK_PULSE_FUNCTIONS(KEYLARK_LIBRARY_MEMBER)

  // The library stays loaded for the life of the process: its threads may
  // still be winding down when a driver goes.
  bool Load(std::string& error) {
    OptionalLibrary library(kPulseFile, "PulseAudio client library");
    if (library.Opened() && KEYLARK_PULSE_FUNCTIONS(KEYLARK_LIBRARY_FIND) true) return true;
    error = library.Error();
    return false;
  }
};

using Clock = std::chrono::steady_clock;

// What the server keeps buffered ahead of what is heard, and how much it asks
// for at a time, between sends. A key is heard after about this much: the
// timing of the Morse comes from the sample timeline, and a send takes the
// long buffer below once it is under way, so this one only has to carry a
// key's tone and the start of a send.
constexpr double kTargetSeconds = 0.01;
constexpr double kRequestSeconds = 0.0025;
// During a long send, when nobody waits for a tone: a busy machine may hold
// the server back for a good part of this without a drop-out. (The server
// keeps part of it in the device's own buffer.) PipeWire's server for
// PulseAudio clients split elements under load with 0.6 s in a good part of
// the runs, and with 0.3 s in none of them.
constexpr double kLongTargetSeconds = 0.6;
constexpr double kPipeWireLongTargetSeconds = 0.3;
constexpr double kLongRequestSeconds = 0.05;
// How long to wait for the server to answer.
constexpr auto kAnswerTime = std::chrono::milliseconds(1500);
constexpr const char* kSilentServer = "the sound server does not answer";

// A connection to the server: its thread, its context, and a way to wait for
// the answers that the library's callbacks bring.
class Connection {
 public:
  explicit Connection(PulseLibrary& pa) : pa_(pa) {}
  ~Connection() { Disconnect(); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool Connect(std::string& error) {
    if (loop_ == nullptr) {
      loop_ = pa_.pa_threaded_mainloop_new();
      if (loop_ == nullptr || pa_.pa_threaded_mainloop_start(loop_) < 0) {
        error = "cannot start the sound server's thread";
        return false;
      }
    }
    Lock lock(*this);
    DropContext();
    context_ = pa_.pa_context_new(pa_.pa_threaded_mainloop_get_api(loop_), "KEYLARK");
    if (context_ == nullptr) {
      error = "cannot talk to a sound server";
      return false;
    }
    pa_.pa_context_set_state_callback(context_, &Connection::OnContextState, this);
    if (pa_.pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
      error = pa_.pa_strerror(pa_.pa_context_errno(context_));
      DropContext();
      return false;
    }
    lock.Release();
    const bool answered = WaitFor([&] {
      const auto s = contextState_.load();
      return s == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(s);
    });
    if (contextState_.load() == PA_CONTEXT_READY) {
      AskServerName();
      return true;
    }
    Lock again(*this);
    silent_ = !answered;
    error = answered ? pa_.pa_strerror(pa_.pa_context_errno(context_)) : kSilentServer;
    DropContext();
    return false;
  }

  // The server is PipeWire's, serving PulseAudio's clients.
  bool PipeWire() const { return pipewire_.load(); }

  // The last connection failed because a server took the call and then said
  // nothing (it is stopped, or too busy): it is there, only not now.
  bool Silent() const { return silent_; }

  bool Ready() const { return context_ != nullptr && contextState_.load() == PA_CONTEXT_READY; }

  // Waits until `done` holds or the server has had its time; true if it holds.
  template <class Done>
  bool WaitFor(Done done) {
    std::unique_lock<std::mutex> lock(mutex_);
    return answered_.wait_for(lock, kAnswerTime, done);
  }
  void Notify() {
    { std::lock_guard<std::mutex> lock(mutex_); }
    answered_.notify_all();
  }

  // The library's lock: held while calling it, as its thread calls back.
  class Lock {
   public:
    explicit Lock(Connection& c) : c_(&c) { c_->pa_.pa_threaded_mainloop_lock(c_->loop_); }
    ~Lock() { Release(); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    void Release() {
      if (c_ != nullptr) c_->pa_.pa_threaded_mainloop_unlock(c_->loop_);
      c_ = nullptr;
    }

   private:
    Connection* c_;
  };

  PulseLibrary& Library() { return pa_; }
  pa_context* Context() { return context_; }

  void Disconnect() {
    if (loop_ == nullptr) return;
    {
      Lock lock(*this);
      DropContext();
    }
    pa_.pa_threaded_mainloop_stop(loop_);
    pa_.pa_threaded_mainloop_free(loop_);
    loop_ = nullptr;
  }

 private:
  // Which server answers: PipeWire's wants a buffer of its own in a send.
  void AskServerName() {
    std::atomic<bool> answered{false};
    struct Query {
      Connection* c;
      std::atomic<bool>* answered;
    } query{this, &answered};
    pa_operation* o = nullptr;
    {
      Lock lock(*this);
      o = pa_.pa_context_get_server_info(
          context_,
          [](pa_context*, const pa_server_info* info, void* q) {
            auto* me = static_cast<Query*>(q);
            me->c->pipewire_ = info != nullptr && info->server_name != nullptr &&
                               std::strstr(info->server_name, "PipeWire") != nullptr;
            *me->answered = true;
            me->c->Notify();
          },
          &query);
    }
    if (o == nullptr) return;
    WaitFor([&] { return answered.load(); });
    // The query must not call back into this frame once it has returned.
    Lock lock(*this);
    if (!answered.load()) pa_.pa_operation_cancel(o);
    pa_.pa_operation_unref(o);
  }
  static void OnContextState(pa_context* c, void* self) {
    auto* me = static_cast<Connection*>(self);
    me->contextState_ = me->pa_.pa_context_get_state(c);
    me->Notify();
  }
  void DropContext() {  // with the library's lock held
    if (context_ == nullptr) return;
    pa_.pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_.pa_context_disconnect(context_);
    pa_.pa_context_unref(context_);
    context_ = nullptr;
    contextState_ = PA_CONTEXT_UNCONNECTED;
  }

  PulseLibrary& pa_;
  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  bool silent_ = false;
  std::atomic<bool> pipewire_{false};
  std::atomic<pa_context_state_t> contextState_{PA_CONTEXT_UNCONNECTED};
  std::mutex mutex_;
  std::condition_variable answered_;
};

class PulseStream : public SoundStream {
 public:
  PulseStream(Connection& connection, ToneEngine& engine)
      : c_(connection),
        pa_(connection.Library()),
        engine_(engine),
        longSeconds_(connection.PipeWire() ? kPipeWireLongTargetSeconds : kLongTargetSeconds) {}
  ~PulseStream() override {
    if (stream_ == nullptr) return;
    Connection::Lock lock(c_);
    pa_.pa_stream_set_write_callback(stream_, nullptr, nullptr);
    pa_.pa_stream_set_state_callback(stream_, nullptr, nullptr);
    pa_.pa_stream_set_underflow_callback(stream_, nullptr, nullptr);
    // An answer still to come must not reach a stream that is gone.
    for (pa_operation* o : asked_) {
      pa_.pa_operation_cancel(o);
      pa_.pa_operation_unref(o);
    }
    pa_.pa_stream_disconnect(stream_);
    pa_.pa_stream_unref(stream_);
  }
  PulseStream(const PulseStream&) = delete;
  PulseStream& operator=(const PulseStream&) = delete;

  pa_buffer_attr Attributes(bool longBuffer) const {
    const double rate = engine_.SampleRate();
    auto bytes = [&](double seconds) {
      return static_cast<uint32_t>(seconds * rate) * static_cast<uint32_t>(sizeof(float));
    };
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.tlength = bytes(longBuffer ? longSeconds_ : kTargetSeconds);
    // A stream starts once its buffer is full, so that its first tone is
    // whole, and should the server run dry, it waits to fill again: what
    // comes late is played late, never skipped (the program sends again the
    // symbol the wait cut).
    attr.prebuf = static_cast<uint32_t>(-1);
    attr.minreq = bytes(longBuffer ? kLongRequestSeconds : kRequestSeconds);
    attr.fragsize = static_cast<uint32_t>(-1);
    return attr;
  }

  bool Open(const std::string& sink, std::string& error) {
    const double rate = engine_.SampleRate();
    const pa_sample_spec format{PA_SAMPLE_FLOAT32NE, static_cast<uint32_t>(rate), 1};
    const pa_buffer_attr attr = Attributes(false);
    {
      Connection::Lock lock(c_);
      stream_ = pa_.pa_stream_new(c_.Context(), "Morse", &format, nullptr);
      if (stream_ == nullptr) {
        error = pa_.pa_strerror(pa_.pa_context_errno(c_.Context()));
        return false;
      }
      pa_.pa_stream_set_state_callback(stream_, &PulseStream::OnState, this);
      pa_.pa_stream_set_write_callback(stream_, &PulseStream::OnWrite, this);
      pa_.pa_stream_set_underflow_callback(stream_, &PulseStream::OnUnderflow, this);
      if (pa_.pa_stream_connect_playback(stream_, sink.empty() ? nullptr : sink.c_str(), &attr,
                                         PA_STREAM_ADJUST_LATENCY, nullptr, nullptr) < 0) {
        error = pa_.pa_strerror(pa_.pa_context_errno(c_.Context()));
        return false;
      }
    }
    c_.WaitFor([&] {
      const auto s = state_.load();
      return s == PA_STREAM_READY || !PA_STREAM_IS_GOOD(s);
    });
    if (state_.load() != PA_STREAM_READY) {
      error = state_.load() == PA_STREAM_CREATING ? kSilentServer
                                                  : "the sound server refused the stream";
      return false;
    }
    // What the server keeps buffered is the delay it reports. (Asking it for
    // timing now would hold back its requests for samples for a good while.)
    Connection::Lock lock(c_);
    NoteBuffer(stream_);
    return true;
  }

  void SetLongBuffer(bool longBuffer) override {
    const pa_buffer_attr attr = Attributes(longBuffer);
    Connection::Lock lock(c_);
    longBuffer_ = longBuffer;
    if (longBuffer) {
      // The device takes its longer buffer the moment the server hears of
      // it and fills it from this stream at once: were the samples not
      // there yet, it would skip the part of the send they carry. The
      // program is queued this far ahead before it asks.
      const double rate = engine_.SampleRate();
      Fill(stream_, static_cast<size_t>((longSeconds_ - kTargetSeconds) * rate) * sizeof(float),
           /*asked=*/false);
    }
    Asked(pa_.pa_stream_set_buffer_attr(stream_, &attr, &PulseStream::OnBufferChanged, this));
    // After the change, so that the server asks for no more than the short
    // buffer in place of what it drops.
    if (!longBuffer) DropSilence();
  }
  double LongBufferSeconds() const override { return longSeconds_; }
  bool CanDrop() const override { return true; }
  void Drop() override {
    Connection::Lock lock(c_);
    Forget(pa_.pa_stream_flush(stream_, nullptr, nullptr));
  }
  void Pause(bool paused) override {
    Connection::Lock lock(c_);
    Forget(pa_.pa_stream_cork(stream_, paused ? 1 : 0, nullptr, nullptr));
    if (paused) DropSilence();
  }
  bool CanTellPlayed() const override { return true; }
  void Freeze() override {
    Connection::Lock lock(c_);
    frozen_ = true;
    unplayed_ = -1.0;
    // In order: the server stops playing the stream, then says how far it
    // had read it, which is what was played (what its device still held
    // plays on: read, and so counted as played).
    Forget(pa_.pa_stream_cork(stream_, 1, nullptr, nullptr));
    Asked(pa_.pa_stream_update_timing_info(stream_, &PulseStream::OnTiming, this));
  }
  double Unplayed() const override { return unplayed_.load(); }
  bool Failed() const override { return !PA_STREAM_IS_GOOD(state_.load()); }
  uint64_t Underruns() const override { return underruns_.load(); }
  double LatencySeconds() const override { return latency_.load(); }
  double HeldSeconds() const override { return held_.load(); }

 private:
  // The stream is stopped, or goes back to its short buffer, only after a
  // silence longer than what it holds: the server holds nothing but silence,
  // which would otherwise sound before the next tone. (The server keeps what
  // a stopped stream holds, and a shorter buffer does not drop what is
  // already there.)
  void DropSilence() {  // with the library's lock held
    // The server's thread renders under this lock: what the engine has
    // rendered since it fell silent cannot grow meanwhile. A tone that came
    // since is kept whole.
    const pa_buffer_attr* held = pa_.pa_stream_get_buffer_attr(stream_);
    if (held == nullptr || engine_.SilentSamples() * sizeof(float) < held->tlength) return;
    Forget(pa_.pa_stream_flush(stream_, nullptr, nullptr));
  }
  static void OnState(pa_stream* s, void* self) {
    auto* me = static_cast<PulseStream*>(self);
    me->state_ = me->pa_.pa_stream_get_state(s);
    me->c_.Notify();
  }
  static void OnBufferChanged(pa_stream* s, int /*success*/, void* self) {
    auto* me = static_cast<PulseStream*>(self);
    me->NoteBuffer(s);
  }
  // The delay from a sample written to its sound. The server splits the
  // delay asked for between the stream's buffer, which it reports, and the
  // device's, which it does not: a PulseAudio that grants 350 ms of a 600 ms
  // request may keep up to 250 ms more in the device. Taken as the buffer
  // alone, a symbol cut by a stall could count as heard and not be sent again.
  void NoteBuffer(pa_stream* s) {  // with the library's lock held
    const double asked = longBuffer_ ? longSeconds_ : kTargetSeconds;
    if (const pa_buffer_attr* got = pa_.pa_stream_get_buffer_attr(s)) {
      latency_ = static_cast<double>(got->tlength) / (engine_.SampleRate() * sizeof(float));
    }
    held_ = std::max(asked, latency_.load());
  }
  // An operation whose answer nobody waits for.
  void Forget(pa_operation* o) {  // with the library's lock held
    if (o != nullptr) pa_.pa_operation_unref(o);
  }
  // Keeps an operation whose answer comes to this stream until it is done,
  // so that the stream can cancel it when it goes first.
  void Asked(pa_operation* o) {  // with the library's lock held
    auto done = [&](pa_operation* p) {
      if (pa_.pa_operation_get_state(p) == PA_OPERATION_RUNNING) return false;
      pa_.pa_operation_unref(p);
      return true;
    };
    asked_.erase(std::remove_if(asked_.begin(), asked_.end(), done), asked_.end());
    if (o != nullptr) asked_.push_back(o);
  }
  static void OnTiming(pa_stream* s, int success, void* self) {
    auto* me = static_cast<PulseStream*>(self);
    const pa_timing_info* t = me->pa_.pa_stream_get_timing_info(s);
    const double rate = me->engine_.SampleRate();
    if (success == 0 || t == nullptr || t->read_index_corrupt != 0 || t->write_index_corrupt != 0) {
      // No count: the most the stream may hold.
      me->unplayed_ = me->held_.load() * rate;
      return;
    }
    double samples =
        static_cast<double>(std::max<int64_t>(t->write_index - t->read_index, 0)) / sizeof(float);
    if (t->playing != 0) samples += static_cast<double>(t->sink_usec) * 1e-6 * rate;
    me->unplayed_ = samples;
  }
  static void OnUnderflow(pa_stream* s, void* self) {
    auto* me = static_cast<PulseStream*>(self);
    ++me->underruns_;
    // The server says at which index it ran out; where that is on the
    // engine's timeline, the index written so far tells, which the library
    // counts once it has had the server's timing (it loses count when the
    // stream is flushed).
    me->ranOutAt_ = me->pa_.pa_stream_get_underflow_index(s);
    if (me->ranOutAt_ < 0) {
      // A server too old to say: everything it was given had been played.
      me->engine_.NoteGap(me->engine_.Position());
    } else if (!me->PlaceGap(s)) {
      me->Asked(me->pa_.pa_stream_update_timing_info(s, &PulseStream::OnGapTiming, me));
    }
  }
  static void OnGapTiming(pa_stream* s, int success, void* self) {
    auto* me = static_cast<PulseStream*>(self);
    if (success == 0 || !me->PlaceGap(s)) {
      me->engine_.NoteGap(me->engine_.Position());
    }
  }
  bool PlaceGap(pa_stream* s) {  // with the library's lock held
    const pa_timing_info* t = pa_.pa_stream_get_timing_info(s);
    if (t == nullptr || t->write_index_corrupt != 0) return false;
    // Samples written after the server ran out: they were played late.
    const uint64_t since =
        static_cast<uint64_t>(std::max<int64_t>(t->write_index - ranOutAt_, 0)) / sizeof(float);
    const uint64_t position = engine_.Position();
    engine_.NoteGap(position - std::min(since, position));
    return true;
  }
  // The server's thread asks for samples: the tone engine renders straight
  // into the library's buffer.
  static void OnWrite(pa_stream* s, size_t bytes, void* self) {
    auto* me = static_cast<PulseStream*>(self);
    // A frozen stream takes nothing until what it played is known.
    if (me->frozen_) return;
    if (!me->raised_) {
      me->raised_ = true;
      RaiseToRealtime();
    }
    me->Fill(s, bytes, /*asked=*/true);
  }
  // `asked`: the server asked for these; otherwise the stream is filled
  // ahead of its asking.
  void Fill(pa_stream* s, size_t bytes, bool asked) {  // with the library's lock held
    while (bytes >= sizeof(float)) {
      void* data = nullptr;
      size_t n = bytes;
      if (pa_.pa_stream_begin_write(s, &data, &n) < 0 || data == nullptr) return;
      n = std::min(n, bytes);
      n -= n % sizeof(float);
      if (n == 0) {
        pa_.pa_stream_cancel_write(s);
        return;
      }
      if (asked) {
        engine_.Render(static_cast<float*>(data), n / sizeof(float));
      } else {
        engine_.Prefill(static_cast<float*>(data), n / sizeof(float));
      }
      pa_.pa_stream_write(s, data, n, nullptr, 0, PA_SEEK_RELATIVE);
      bytes -= n;
    }
  }

  Connection& c_;
  PulseLibrary& pa_;
  ToneEngine& engine_;
  const double longSeconds_;
  pa_stream* stream_ = nullptr;
  bool raised_ = false;      // only the server's thread touches it
  bool longBuffer_ = false;  // with the library's lock held
  bool frozen_ = false;      // with the library's lock held
  std::atomic<double> unplayed_{-1.0};
  int64_t ranOutAt_ = -1;  // the server's index where it last ran out; with the lock held
  std::atomic<pa_stream_state_t> state_{PA_STREAM_CREATING};
  std::atomic<uint64_t> underruns_{0};
  std::atomic<double> latency_{kTargetSeconds};
  std::atomic<double> held_{kTargetSeconds};
  std::vector<pa_operation*> asked_;  // with the library's lock held
};

class PulseDriver : public SoundDriver {
 public:
  PulseDriver(std::unique_ptr<PulseLibrary> library, std::string sink)
      : pa_(std::move(library)), sink_(std::move(sink)), connection_(*pa_) {}
  ~PulseDriver() override { connection_.Disconnect(); }
  PulseDriver(const PulseDriver&) = delete;
  PulseDriver& operator=(const PulseDriver&) = delete;

  bool Connect(std::string& error) {
    if (!connection_.Connect(error)) return false;
    if (sink_.empty()) return true;
    // A sink named by the user must be there; otherwise ALSA may know it.
    std::atomic<int> found{-1};
    struct Query {
      std::atomic<int>* found;
      Connection* c;
    } query{&found, &connection_};
    {
      Connection::Lock lock(connection_);
      pa_operation* o = pa_->pa_context_get_sink_info_by_name(
          connection_.Context(), sink_.c_str(),
          [](pa_context*, const pa_sink_info* info, int eol, void* q) {
            auto* me = static_cast<Query*>(q);
            if (info != nullptr) {
              *me->found = 1;
            } else if (eol != 0 && *me->found < 0) {
              *me->found = 0;
            }
            me->c->Notify();
          },
          &query);
      if (o != nullptr) pa_->pa_operation_unref(o);
    }
    connection_.WaitFor([&] { return found.load() >= 0; });
    // The query must not call back into this frame once it has returned.
    Connection::Lock lock(connection_);
    if (found.load() == 1) return true;
    error = "the sound server has no device " + sink_;
    lock.Release();
    connection_.Disconnect();
    return false;
  }

  std::unique_ptr<SoundStream> Open(ToneEngine& engine, std::string& error) override {
    if (!connection_.Ready() && !connection_.Connect(error)) return nullptr;
    auto stream = std::make_unique<PulseStream>(connection_, engine);
    if (!stream->Open(sink_, error)) return nullptr;
    return stream;
  }
  std::string Name() const override { return "sound server"; }
  bool ServerSilent() const { return connection_.Silent(); }

 private:
  std::unique_ptr<PulseLibrary> pa_;
  std::string sink_;
  Connection connection_;
};

}  // namespace

std::unique_ptr<SoundDriver> OpenPulseDriver(const std::string& device, std::string& error) {
  auto library = std::make_unique<PulseLibrary>();
  if (!library->Load(error)) return nullptr;
  auto driver = std::make_unique<PulseDriver>(std::move(library), device);
  // A server that is there but does not answer yet is still the one to use:
  // its streams open once it answers again.
  if (!driver->Connect(error) && !driver->ServerSilent()) return nullptr;
  return driver;
}

std::string PulseLibraryVersion() {
  OptionalLibrary library(kPulseFile, "PulseAudio client library");
  decltype(&::pa_get_library_version) version = nullptr;
  return library.Find(version, "pa_get_library_version") ? version() : "";
}

std::vector<std::string> ListPulseDevices() {
  std::vector<std::string> lines;
  PulseLibrary pa;
  std::string error;
  if (!pa.Load(error)) return lines;
  Connection connection(pa);
  if (!connection.Connect(error)) return lines;
  struct Listing {
    std::mutex mutex;
    std::vector<std::string> lines;
    std::atomic<bool> done{false};
    Connection* c;
  } listing;
  listing.c = &connection;
  {
    Connection::Lock lock(connection);
    pa_operation* o = pa.pa_context_get_sink_info_list(
        connection.Context(),
        [](pa_context*, const pa_sink_info* info, int eol, void* l) {
          auto* me = static_cast<Listing*>(l);
          if (info != nullptr) {
            std::lock_guard<std::mutex> guard(me->mutex);
            me->lines.push_back(std::string(info->name) + "  " +
                                (info->description != nullptr ? info->description : ""));
          }
          if (eol != 0) me->done = true;
          me->c->Notify();
        },
        &listing);
    if (o != nullptr) pa.pa_operation_unref(o);
  }
  connection.WaitFor([&] { return listing.done.load(); });
  connection.Disconnect();
  std::lock_guard<std::mutex> guard(listing.mutex);
  return listing.lines;
}

}  // namespace keylark
