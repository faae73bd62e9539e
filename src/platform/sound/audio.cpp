#include "platform/sound/audio.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/sound/virtual_card.h"

namespace keylark {
namespace {

using Clock = std::chrono::steady_clock;

// Seconds as the steady clock counts them.
Clock::duration ClockSpan(double s) {
  return std::chrono::duration_cast<Clock::duration>(Seconds(s));
}

// How far ahead of the audio clock the caller is let go, at the least: time
// to queue the next tone before the card needs it.
constexpr double kLeadSeconds = 0.05;
// A send is sound that never runs out: the program has queued the next tone
// (or pause) before the card needs it. This long, it is a long send; keys
// typed one by one let the sound run out in between.
constexpr double kLongSendSeconds = 0.5;
// How much further than the long buffer the program queues, and how much of
// that must be queued before the buffer grows.
constexpr double kLongLeadMargin = 0.06;
constexpr double kLongReadyMargin = 0.02;
constexpr double kLongSettleSeconds = 1.0;
// How soon a device that would not open is tried again, and how seldom at
// the most.
constexpr double kFirstRetrySeconds = 0.5;
constexpr double kLastRetrySeconds = 4.0;
constexpr double kSilence = 32767;
// A sound server asks for samples at least this often while it plays.
constexpr double kLongestRequestSeconds = 0.05;

std::unique_ptr<SoundDriver> ChooseDriver(const std::string& device, std::string& why) {
  // The sound server's own library when a server runs (PulseAudio or
  // PipeWire): no device scan, and the server's own buffering. ALSA directly
  // otherwise.
  std::string pulseError;
  if (auto pulse = OpenPulseDriver(device, pulseError)) return pulse;
  std::string alsaError;
  if (auto alsa = OpenAlsaDriver(device, alsaError)) return alsa;
  why = "sound server: " + pulseError + "; ALSA: " + alsaError;
  return nullptr;
}

}  // namespace

AudioOptions AudioOptionsFromEnvironment() {
  AudioOptions options;
  const char* device = std::getenv("KEYLARK_AUDIO_DEVICE");
  if (device == nullptr) return options;
  const std::string name = device;
  if (name == "none") {
    options.soundOff = true;
  } else {
    options.device = name;
  }
  return options;
}

std::vector<std::string> ListAudioDevices() {
  std::vector<std::string> lines = ListPulseDevices();
  for (auto& line : ListAlsaDevices()) lines.push_back(std::move(line));
  return lines;
}

struct AudioOutput::Core {
  ToneEngine engine;
  std::mutex mutex;  // guards what follows; the card's thread never takes it
  std::condition_variable wake;
  std::condition_variable done;
  std::unique_ptr<SoundDriver> driver;
  std::unique_ptr<SoundStream> stream;
  std::string device;
  State state = State::kOpening;
  std::string problem;
  std::string missingDevice;
  bool stopping = false;
  bool finished = false;
  bool paused = false;   // the stream is stopped after silence
  bool wanted = false;   // the program has something to play and no running stream
  uint64_t demands = 0;  // pushes so far: a stream is stopped only when none came
  Counters counters;
  std::atomic<State> published{State::kOpening};
  std::atomic<bool> streaming{false};
  // For the program's side, which must not wait on the mutex while it plays:
  // the delay the sound system reports, and the streams opened again.
  std::atomic<double> latency{0.0};
  std::atomic<double> held{0.0};  // the longest the delay may be
  // Where the engine stood once the long buffer was filled at once, and how
  // long the stream then held: until the stream asks for more, that whole
  // fill is still to be heard, whatever delay the server reports meanwhile.
  std::atomic<uint64_t> filledTo{kNotFilled};
  std::atomic<double> filledSeconds{0.0};
  static constexpr uint64_t kNotFilled = ~uint64_t{0};
  std::atomic<uint64_t> reopened{0};
  bool reopenWanted = false;  // the program wants a new stream
  // The program found the stream stalled: the stream is frozen, and once the
  // sound system says how much of it was not played, where the card's clock
  // stood on what was heard is published (negative until then).
  bool holdWanted = false;
  std::atomic<double> heardAtStall{-1.0};
  bool shortWanted = false;  // the program ended a send: the next may follow at once
  bool recovering = false;   // the program waits for sound: retry often

  void SetState(State s) {
    state = s;
    published.store(s);
  }

  bool OpenStream(std::unique_lock<std::mutex>& lock) {
    std::string error;
    lock.unlock();
    std::unique_ptr<SoundStream> opened = driver->Open(engine, error);
    lock.lock();
    if (!opened) {
      problem = error;
      return false;
    }
    if (stopping) {
      lock.unlock();
      opened.reset();
      lock.lock();
      return false;
    }
    stream = std::move(opened);
    paused = false;
    streaming = true;
    wanted = false;
    ++counters.opens;
    counters.latencySeconds = stream->LatencySeconds();
    latency.store(counters.latencySeconds);
    held.store(stream->HeldSeconds());
    problem.clear();
    SetState(State::kReady);
    return true;
  }

  void CloseStream(std::unique_lock<std::mutex>& lock) {
    std::unique_ptr<SoundStream> closing = std::move(stream);
    streaming = false;
    if (!closing) return;
    counters.underruns += closing->Underruns();
    // Closing may wait on the device; the program never waits for this thread.
    lock.unlock();
    closing.reset();
    lock.lock();
  }

  // What the thread that tends the stream knows of it; only that thread
  // touches these, under the mutex.
  struct Watch {
    Clock::time_point nextTry;  // when a device that would not open is tried again
    double backoff = kFirstRetrySeconds;
    uint64_t lastPosition = 0;  // the card's position when it last moved
    Clock::time_point lastProgress;
    uint64_t resumedAt = 0;  // the position when the stream last started
    uint64_t demandsSeen = 0;
    bool busy = false;  // sounding without a break since busySince
    Clock::time_point busySince;
    bool longBuffer = false;  // the stream has its long buffer since longSince
    bool granting = false;    // the server has not yet said what it granted
    bool frozen = false;      // the stream waits to say what it played
    bool told = false;        // and has said it
    double shortLatency = 0;  // what the stream reported before
    Clock::time_point longSince;
  };
  Watch watch;

  void Run() {
    std::unique_lock<std::mutex> lock(mutex);
    if (!driver && !Choose(lock)) {
      Finish(lock);
      return;
    }
    // One stream at once, so that a device that cannot play is known before
    // the first tone; it stops again after the usual silence. A device that is
    // there but cannot play now (busy, or its server does not answer) is tried
    // again now and then.
    watch.nextTry = Clock::now();
    if (!stopping && !OpenStream(lock)) {
      SetState(State::kLost);
      watch.nextTry = Clock::now() + ClockSpan(kFirstRetrySeconds);
    }
    watch.lastPosition = engine.Position();
    watch.lastProgress = Clock::now();
    watch.demandsSeen = demands;
    watch.resumedAt = engine.Position();
    while (!stopping) {
      if (stream && !paused) {
        // The delay the server grants for the long buffer is taken up at
        // once, and the sound goes on within 10 ms of a frozen stream saying
        // what it played.
        wake.wait_for(lock, std::chrono::milliseconds(watch.granting ? 2
                                                      : watch.frozen ? 10
                                                                     : 100));
      } else if (!stream) {
        wake.wait_until(lock, watch.nextTry,
                        [&] { return stopping || reopenWanted || holdWanted; });
      } else {
        wake.wait(lock, [&] { return stopping || wanted || reopenWanted || holdWanted; });
      }
      if (stopping) break;
      if (holdWanted && (!stream || paused || !stream->CanTellPlayed())) {
        // Nothing to ask what it played: a new stream.
        holdWanted = false;
        reopenWanted = true;
      }
      if (!stream && reopenWanted) watch.nextTry = Clock::now();
      const auto now = Clock::now();
      if (!stream) {
        if (now >= watch.nextTry) Reopen(lock);
      } else if (paused && reopenWanted) {
        Reopen(lock);
      } else if (paused) {
        Resume(lock, now);
      } else {
        Tend(lock, now);
      }
    }
    CloseStream(lock);
    Finish(lock);
  }

  bool Choose(std::unique_lock<std::mutex>& lock) {
    std::string why;
    lock.unlock();
    std::unique_ptr<SoundDriver> chosen = ChooseDriver(device, why);
    bool missing = false;
    if (!chosen && !device.empty()) {
      // A name that no sound system knows (a typing slip, a card unplugged):
      // the default device plays, and the user is told which name failed.
      missing = true;
      std::string again;
      chosen = ChooseDriver("", again);
    }
    lock.lock();
    if (missing) missingDevice = device;
    if (!chosen) {
      problem = why;
      SetState(State::kOff);
      return false;
    }
    driver = std::move(chosen);
    return true;
  }

  void Reopen(std::unique_lock<std::mutex>& lock) {
    ++counters.reopens;
    watch.frozen = false;
    holdWanted = false;
    CloseStream(lock);
    if (stopping) return;
    reopenWanted = false;
    if (OpenStream(lock)) {
      watch.backoff = kFirstRetrySeconds;
      reopened.fetch_add(1);
    } else {
      SetState(State::kLost);
      watch.nextTry = Clock::now() + ClockSpan(watch.backoff);
      // While the program waits for sound, sound must come back as soon as
      // the device does.
      if (!recovering) watch.backoff = std::min(watch.backoff * 2, kLastRetrySeconds);
    }
    watch.lastPosition = engine.Position();
    watch.lastProgress = Clock::now();
    watch.resumedAt = watch.lastPosition;
    watch.longBuffer = false;
    filledTo.store(kNotFilled);
    engine.SetLead(0);
    engine.ResetLargestBuffer();
  }

  // The program has something to play on a stream stopped after silence.
  void Resume(std::unique_lock<std::mutex>& lock, Clock::time_point now) {
    wanted = false;
    if (stream->Failed()) {
      Reopen(lock);
      return;
    }
    engine.ResetLargestBuffer();
    stream->Pause(false);
    watch.resumedAt = engine.Position();
    paused = false;
    streaming = true;
    ++counters.starts;
    watch.lastPosition = engine.Position();
    watch.lastProgress = now;
  }

  // A running stream: reopened when it stalls, stopped after silence, given
  // its long buffer during a long send.
  void Tend(std::unique_lock<std::mutex>& lock, Clock::time_point now) {
    if (holdWanted) {
      holdWanted = false;
      stream->Freeze();
      watch.frozen = true;
      watch.told = false;
    }
    if (watch.frozen) {
      TendFrozen(lock);
      return;
    }
    if (shortWanted) {
      shortWanted = false;
      if (watch.longBuffer) ShortBuffer();
    }
    const uint64_t position = engine.Position();
    if (position != watch.lastPosition) {
      watch.lastPosition = position;
      watch.lastProgress = now;
    }
    // Until the server has granted the long buffer, it still reports the
    // short one, which would put what is heard ahead of what is played.
    const double reported = stream->LatencySeconds();
    if (!watch.longBuffer || reported != watch.shortLatency) {
      latency.store(reported);
      held.store(stream->HeldSeconds());
      watch.granting = false;
    } else if (now - watch.longSince > ClockSpan(kLongSettleSeconds)) {
      watch.granting = false;
    }
    if (stream->Failed() || reopenWanted || now - watch.lastProgress > ClockSpan(kStallSeconds)) {
      // The device stopped asking for samples: a new stream, which the
      // sound system sets going afresh.
      Reopen(lock);
      return;
    }
    // Silence counts from the last start: until the card has asked for
    // samples again, what it last said is out of date.
    const auto silence =
        static_cast<double>(std::min(engine.SilentSamples(), position - watch.resumedAt)) /
        engine.SampleRate();
    if (silence >= kCloseAfterSeconds && demands == watch.demandsSeen) {
      StopAfterSilence();
    } else if (silence == 0) {
      if (!watch.busy) watch.busySince = now;
      watch.busy = true;
    } else {
      watch.busy = false;
      // A key after a send must not wait behind the silence the long buffer
      // holds: once it holds nothing else, the short buffer comes back.
      if (watch.longBuffer && silence > stream->LongBufferSeconds() + kLongLeadMargin) {
        ShortBuffer();
      }
    }
    TendLongBuffer(now);
    watch.demandsSeen = demands;
  }

  // Once the frozen stream has said what it did not play, what was heard is
  // known; the program then queues what follows and asks for a new stream.
  void TendFrozen(std::unique_lock<std::mutex>& lock) {
    if (stream->Failed() || reopenWanted) {
      Reopen(lock);
      return;
    }
    if (watch.told) return;
    const double unplayed = stream->Unplayed();
    if (unplayed < 0) return;
    // Nothing has been rendered since the stream froze.
    heardAtStall.store(std::max(0.0, static_cast<double>(engine.Position()) - unplayed));
    watch.told = true;
  }

  void StopAfterSilence() {
    stream->Pause(true);
    paused = true;
    streaming = false;
    watch.busy = false;
    ++counters.stops;
    // The next tone may follow a key: it starts with the short buffer.
    if (watch.longBuffer) ShortBuffer();
  }

  void ShortBuffer() {
    stream->SetLongBuffer(false);
    filledTo.store(kNotFilled);
    watch.longBuffer = false;
    engine.SetLead(0);
  }

  void TendLongBuffer(Clock::time_point now) {
    // A send that goes on: the program queues further ahead, and once it
    // is, the stream takes its long buffer. Asking for it sooner would let
    // the card render past what is queued.
    const double longSeconds = stream->LongBufferSeconds();
    if (!watch.longBuffer && longSeconds > 0 && watch.busy &&
        now - watch.busySince > ClockSpan(kLongSendSeconds)) {
      engine.SetLead(longSeconds + kLongLeadMargin);
      if (engine.SamplesAhead() >= (longSeconds + kLongReadyMargin) * engine.SampleRate()) {
        // The device takes the longer buffer at once: what is heard falls
        // behind by as much.
        watch.shortLatency = stream->LatencySeconds();
        latency.store(longSeconds);
        held.store(longSeconds);
        stream->SetLongBuffer(true);
        filledSeconds.store(longSeconds);
        filledTo.store(engine.Position());
        watch.longBuffer = true;
        watch.granting = true;
        watch.longSince = now;
      }
    }
    // Once the card has taken its first long buffer, the program need only
    // stay ahead of the largest piece the card asks for.
    if (watch.longBuffer && engine.Lead() > 0 &&
        now - watch.longSince > ClockSpan(kLongSettleSeconds)) {
      engine.SetLead(0);
    }
  }

  void Finish(std::unique_lock<std::mutex>& /*lock*/) {
    finished = true;
    done.notify_all();
  }
};

AudioOutput::~AudioOutput() {
  Close();
}

void AudioOutput::Start(const AudioOptions& options) {
  options_ = options;
  if (options.soundOff) {
    core_ = std::make_shared<Core>();
    core_->SetState(State::kOff);
    core_->finished = true;
    return;
  }
  Begin(nullptr);
}

void AudioOutput::Start(std::unique_ptr<SoundDriver> driver) {
  Begin(std::move(driver));
}

void AudioOutput::OpenVirtual(std::function<void(const float*, size_t)> sink) {
  Start(std::make_unique<VirtualCard>(std::move(sink)));
}

void AudioOutput::Begin(std::unique_ptr<SoundDriver> driver) {
  Close();
  core_ = std::make_shared<Core>();
  core_->driver = std::move(driver);
  core_->device = options_.device;
  gaveUp_ = false;
  std::thread([core = core_] { core->Run(); }).detach();
}

void AudioOutput::Close() {
  if (!core_) return;
  std::shared_ptr<Core> core = std::move(core_);
  std::unique_lock<std::mutex> lock(core->mutex);
  core->stopping = true;
  core->wake.notify_all();
  // A device that does not answer keeps the worker; the program goes on and
  // the worker ends with the process.
  core->done.wait_for(lock, std::chrono::seconds(1), [&] { return core->finished; });
}

bool AudioOutput::Available() const {
  if (!core_) return false;
  const State s = core_->published.load();
  return s != State::kOff && s != State::kLost && !Lost();
}

AudioOutput::State AudioOutput::CurrentState() const {
  return core_ ? core_->published.load() : State::kOff;
}

std::string AudioOutput::Problem() const {
  if (!core_) return {};
  std::lock_guard<std::mutex> lock(core_->mutex);
  return core_->problem;
}

std::string AudioOutput::MissingDevice() const {
  if (!core_) return {};
  std::lock_guard<std::mutex> lock(core_->mutex);
  return core_->missingDevice;
}

AudioOutput::Counters AudioOutput::Stats() const {
  if (!core_) return {};
  std::lock_guard<std::mutex> lock(core_->mutex);
  Counters c = core_->counters;
  c.sentAgain = sentAgain_;
  if (core_->stream) {
    c.underruns += core_->stream->Underruns();
    c.latencySeconds = core_->stream->LatencySeconds();
  }
  return c;
}

const ToneEngine& AudioOutput::Engine() const {
  return core_->engine;
}

bool AudioOutput::Streaming() const {
  return core_ && core_->streaming.load();
}

uint64_t AudioOutput::Position() const {
  return core_ ? core_->engine.Position() : 0;
}

bool AudioOutput::Lost() const {
  if (!core_) return false;
  if (core_->published.load() == State::kLost) return true;
  if (recovering_ && Clock::now() - recoverSince_ > ClockSpan(kGiveUpSeconds)) return true;
  return gaveUp_ && core_->engine.Position() == gaveUpAt_;
}

bool AudioOutput::Audible() {
  if (!core_) return false;
  const State s = core_->published.load();
  if (s == State::kOff || s == State::kLost) {
    // What was queued for a device that went away must not sound late, when
    // it comes back.
    if (!gaveUp_) GiveUp();
    return false;
  }
  if (gaveUp_) {
    // Sound comes back once the device has played again; meanwhile the
    // stream is kept going (or started again) to find out.
    if (core_->engine.Position() == gaveUpAt_) {
      Demand();
      return false;
    }
    gaveUp_ = false;
  }
  return true;
}

void AudioOutput::Demand() {
  std::lock_guard<std::mutex> lock(core_->mutex);
  ++core_->demands;
  if (!core_->stream || core_->paused) {
    core_->wanted = true;
    core_->wake.notify_all();
  }
}

void AudioOutput::GiveUp() {
  gaveUp_ = true;
  gaveUpAt_ = core_->engine.Position();
  // Sound that comes back starts afresh, not with the end of a cut tone.
  core_->engine.Abandon(/*silently=*/true);
  // What was to be heard went by in silence.
  sent_.clear();
  heardThrough_ = nextGroup_ - 1;
}

void AudioOutput::SilentWait(double seconds, const std::function<bool()>& interrupted) {
  // An ideal timeline of our own, so that long runs of short tones do not
  // drift either.
  const auto now = Clock::now();
  if (silentEnd_ < now) silentEnd_ = now;
  silentEnd_ += ClockSpan(seconds);
  while (Clock::now() < silentEnd_) {
    if (interrupted()) return;
    const auto left = silentEnd_ - Clock::now();
    std::this_thread::sleep_for(std::min<Clock::duration>(left, std::chrono::milliseconds(20)));
  }
}

void AudioOutput::Queue(const std::vector<ToneSegment>& tones) {
  if (!Audible()) return;
  for (const auto& t : tones) {
    if (!core_->engine.Push(t)) break;
  }
  Demand();
}

void AudioOutput::QueueTune(const std::string& name, const std::vector<ToneSegment>& tones) {
  if (!Audible() || tones.empty()) return;
  const auto id = static_cast<uint32_t>(std::hash<std::string>{}(name) | 1U);
  bool first = true;
  for (const auto& t : tones) {
    if (!core_->engine.Push(t, id, first)) break;
    first = false;
  }
  Demand();
}

void AudioOutput::PlayTone(double frequency, Seconds length,
                           const std::function<bool()>& interrupted) {
  PlayGroup({{frequency, length}}, interrupted);
}

uint64_t AudioOutput::PlayGroup(const std::vector<ToneSegment>& tones,
                                const std::function<bool()>& interrupted) {
  double seconds = 0;
  for (const auto& t : tones) seconds += t.seconds.count();
  if (seconds <= 0) return 0;
  const uint64_t id = nextGroup_++;
  if (!core_ || !Audible() || !core_->engine.PushGroup(tones, id)) {
    if (core_ && !gaveUp_) GiveUp();
    SilentWait(seconds, interrupted);
    heardThrough_ = id;
    return 0;
  }
  ToneEngine& engine = core_->engine;
  PruneHeard();
  if (sent_.empty()) {
    // From silence the card may take a while to start; a stall counts from
    // its first request.
    moving_ = Streaming();
    lastPosition_ = engine.Position();
    lastProgress_ = Clock::now();
  }
  double sounding = 0;
  double elapsed = 0;
  for (const auto& t : tones) {
    elapsed += t.seconds.count();
    if (!IsSilence(t.frequency)) sounding = elapsed;
  }
  const double rate = engine.SampleRate();
  sent_.push_back(
      {id, tones, SamplesIn(Seconds(seconds), rate), SamplesIn(Seconds(sounding), rate)});
  Demand();
  for (;;) {
    // Return while the next tone can still join this one seamlessly: the
    // card must not reach the end of what is queued before the caller is back
    // with the next tone, and it may take a whole buffer at once.
    const double lead =
        std::max({kLeadSeconds, static_cast<double>(engine.LargestBuffer()) / rate + 0.02,
                  engine.Lead()}) *
        rate;
    const double ahead = engine.SamplesAhead() - engine.EdgeSamples() - lead;
    if (ahead <= 0 || interrupted()) return id;
    if (!KeepPlaying(interrupted)) {
      // The device is gone: the program goes on in silence, taking the time
      // of what was still to sound.
      SilentWait(ahead / rate, interrupted);
      return id;
    }
    std::this_thread::sleep_for(
        std::min<Clock::duration>(ClockSpan(ahead / rate), std::chrono::milliseconds(10)));
  }
}

double AudioOutput::SurelyHeard() const {
  return HeardPosition(std::max(core_->held.load(), core_->latency.load()));
}

double AudioOutput::HeardPosition(double latencySeconds) const {
  // The server asks for samples when it has played a request's worth: until
  // the next request what it holds shrinks, and what is heard goes on.
  const ToneEngine& engine = core_->engine;
  const double rate = engine.SampleRate();
  const double since = std::chrono::duration<double>(Clock::now().time_since_epoch()).count() -
                       std::chrono::duration<double>(Clock::duration(engine.RenderedAt())).count();
  // Only as long as a request of a running stream lasts: a card that is
  // overdue may have stopped anywhere since, so nothing more counts as heard
  // (the cut symbol is then sent again rather than taken as heard).
  double request =
      std::min(static_cast<double>(engine.LargestBuffer()) / rate, kLongestRequestSeconds);
  const uint64_t position = engine.Position();
  // A stream filled at once to its long buffer plays all of that fill before
  // it asks again, though the server may report a shorter delay meanwhile:
  // what is heard goes on from the fill until then.
  const double filled = core_->filledSeconds.load();
  if (position == core_->filledTo.load() && filled > latencySeconds) {
    request += filled - latencySeconds;
    latencySeconds = filled;
  }
  const double glide = since <= request ? std::max(since, 0.0) : 0.0;
  return static_cast<double>(position) - (latencySeconds - glide) * rate;
}

void AudioOutput::PruneHeard() {
  // Until what was cut has been sent again, the card's clock runs on silence
  // on a new stream: nothing is heard meanwhile.
  if (recovering_) return;
  ToneEngine::Placed placed{};
  while (core_->engine.TakePlaced(placed)) {
    for (auto& s : sent_) {
      if (s.id == placed.group) s.start = placed.start;
    }
  }
  // A group is let go (and never sent again) only once it is surely heard,
  // and never when the card ran out of samples before its end.
  uint64_t gap = 0;
  if (core_->engine.TakeGap(gap) && (gapAt_ < 0 || static_cast<double>(gap) < gapAt_)) {
    gapAt_ = static_cast<double>(gap);
  }
  double heard = SurelyHeard();
  if (gapAt_ >= 0) heard = std::min(heard, gapAt_);
  while (!sent_.empty() && sent_.front().start >= 0 &&
         sent_.front().start + sent_.front().samples <= heard) {
    heardThrough_ = sent_.front().id;
    sent_.pop_front();
  }
}

bool AudioOutput::Heard(uint64_t group, Seconds offset) {
  if (!core_ || group <= heardThrough_) return true;
  PruneHeard();
  for (const auto& s : sent_) {
    if (s.id == group) {
      return !recovering_ && s.start >= 0 &&
             HeardPosition(core_->latency.load()) >=
                 s.start + SamplesIn(offset, core_->engine.SampleRate());
    }
  }
  return true;
}

void AudioOutput::WaitHeard(const std::function<bool()>& interrupted) {
  if (!core_) return;
  // Until the last group, with the pause it ends with, is heard as the sound
  // system reports it (it may stay longer in the queue of what could be
  // sent again).
  auto last = [&] {
    PruneHeard();
    if (sent_.empty()) return true;
    const Sent& s = sent_.back();
    return Heard(s.id, Seconds(s.samples / core_->engine.SampleRate()));
  };
  while (!last()) {
    if (interrupted() || !KeepPlaying(interrupted)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void AudioOutput::Cut() {
  if (!core_) return;
  {
    std::lock_guard<std::mutex> lock(core_->mutex);
    // A send ends where the learner has heard a symbol and its gap: what the
    // stream holds beyond that is dropped, and with it any tone it began, so
    // that nothing needs a falling edge. A stream that cannot drop plays out
    // the few milliseconds it holds, and a tone under way falls smoothly.
    const bool drop = core_->stream && !core_->paused && core_->stream->CanDrop();
    core_->engine.Abandon(/*silently=*/drop);
    if (drop) {
      core_->stream->Drop();
      // The next send may follow at once: it starts on the short buffer.
      core_->shortWanted = true;
      core_->wake.notify_all();
    }
  }
  sent_.clear();
  heardThrough_ = nextGroup_ - 1;
}

bool AudioOutput::KeepPlaying(const std::function<bool()>& interrupted) {
  const auto now = Clock::now();
  const uint64_t position = core_->engine.Position();
  if (position != lastPosition_) {
    if (now - lastProgress_ >= ClockSpan(kDropoutSeconds)) stoppedUntil_ = now;
    moving_ = true;
    lastPosition_ = position;
    lastProgress_ = now;
  }
  // The card ran out of samples and played what came late after a gap: a
  // symbol that gap fell in was not heard whole. (One that fell between
  // symbols only made a pause longer.)
  PruneHeard();
  if (gapAt_ >= 0 && !recovering_) {
    if (SymbolCutAt(gapAt_) != nullptr) return Recover(interrupted, gapAt_);
    gapAt_ = -1.0;
  }
  const State s = core_->published.load();
  const double largest =
      3.0 * static_cast<double>(core_->engine.LargestRequest()) / core_->engine.SampleRate();
  double stallAfter = moving_ ? std::max(kStallDetectSeconds, largest) : kGiveUpSeconds;
  // A stream filled at once to its long buffer asks for nothing more until
  // it has played most of that fill.
  if (moving_ && position == core_->filledTo.load()) {
    stallAfter = std::max(stallAfter, core_->filledSeconds.load() + kStallDetectSeconds);
  }
  if (s != State::kOff && s != State::kLost && now - lastProgress_ < ClockSpan(stallAfter)) {
    return true;
  }
  if (!moving_) {
    // A device that never started to play: the program goes on without it.
    GiveUp();
    return false;
  }
  return Recover(interrupted, -1.0);
}

const AudioOutput::Sent* AudioOutput::SymbolCutAt(double at) const {
  // A tone's edges reach half their length beyond its start and its end.
  const double edge = core_->engine.EdgeSamples() / 2;
  for (const Sent& s : sent_) {
    if (s.start >= 0 && at > s.start - edge && at < s.start + s.sounding + edge) return &s;
  }
  return nullptr;
}

bool AudioOutput::HoldsLessThanThePauseAfter(double at) const {
  const Sent* cut = SymbolCutAt(at);
  const double held =
      std::max(core_->held.load(), core_->latency.load()) * core_->engine.SampleRate();
  return cut != nullptr && at + held + core_->engine.EdgeSamples() < cut->start + cut->samples;
}

bool AudioOutput::Recover(const std::function<bool()>& interrupted, double gapAt) {
  // What was heard up to the stall stays heard; the rest goes again, from the
  // first symbol not heard whole. What the device still holds is dropped, so
  // that nothing after that symbol is heard twice. How far it was heard, the
  // sound system says once it answers again; a system that cannot say (or a
  // stream gone with its server) leaves only what was surely heard, were the
  // system to hold the most it may.
  PruneHeard();
  const double surely = SurelyHeard();
  const bool ranDry = gapAt >= 0;
  // A card that had stopped for a while rather than been fed late may run
  // through what it is given as it catches up: a new stream is surer.
  const bool stopped = Clock::now() - stoppedUntil_ < ClockSpan(kStallDetectSeconds);
  if (ranDry && !stopped && HoldsLessThanThePauseAfter(gapAt)) {
    // A stream that ran dry plays on, and what it holds after the gap ends
    // before the next symbol would begin: the symbol the gap split goes
    // again on the same stream, once what it holds has played. (A new stream
    // would start later, and on a machine too busy to feed a stream it may
    // well run dry as it starts; a stream told to drop what it holds may
    // lose the start of what follows.) The tone the gap cut stops at once: a
    // falling edge after the gap would sound as an element of its own.
    core_->engine.Abandon(/*silently=*/true);
    gapAt_ = -1.0;
    SendAgain(gapAt);
    return true;
  }
  // The next stream opens on a symbol gap: the rest of a falling edge would
  // be heard there as a click of its own.
  core_->engine.Abandon(/*silently=*/true);
  bool resent = false;
  auto resend = [&](double heard) {
    SendAgain(heard);
    resent = true;
  };
  const bool back = WaitForSoundBack(interrupted, !ranDry, resend);
  recovering_ = false;
  // Gaps of the stream that was replaced, or of the new one as it started on
  // silence, cut nothing sent again.
  uint64_t stale = 0;
  core_->engine.TakeGap(stale);
  gapAt_ = -1.0;
  if (!back) {
    GiveUp();
    return false;
  }
  if (!resent) resend(ranDry ? gapAt : surely);
  moving_ = false;
  lastPosition_ = core_->engine.Position();
  lastProgress_ = Clock::now();
  return true;
}

bool AudioOutput::WaitForSoundBack(const std::function<bool()>& interrupted, bool ask,
                                   const std::function<void(double)>& resend) {
  const uint64_t reopened = core_->reopened.load();
  {
    std::lock_guard<std::mutex> lock(core_->mutex);
    core_->heardAtStall.store(-1.0);
    (ask ? core_->holdWanted : core_->reopenWanted) = true;
    core_->recovering = true;
    core_->wake.notify_all();
  }
  recovering_ = true;
  recoverSince_ = Clock::now();
  bool told = false;    // the stalled stream said what it played
  bool opened = false;  // a new stream is there
  uint64_t from = 0;
  bool back = false;
  while (!back && !interrupted() && Clock::now() - recoverSince_ < ClockSpan(goneSeconds_)) {
    const double at = core_->heardAtStall.load();
    if (!told && !opened && at >= 0) {
      told = true;
      // Queued before the new stream opens, which then starts with them.
      resend(at);
      std::lock_guard<std::mutex> lock(core_->mutex);
      core_->reopenWanted = true;
      core_->wake.notify_all();
    }
    if (!opened && core_->reopened.load() > reopened && core_->published.load() == State::kReady) {
      opened = true;
      from = core_->engine.Position();
      Demand();
    }
    back = opened && core_->engine.Position() != from;
    if (!back) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::lock_guard<std::mutex> lock(core_->mutex);
  core_->recovering = false;
  core_->holdWanted = false;
  // A stream still frozen is of no more use.
  if (!back && !told) {
    core_->reopenWanted = true;
    core_->wake.notify_all();
  }
  return back;
}

void AudioOutput::SendAgain(double heard) {
  // A symbol whose last tone was heard to its end needs only its pause.
  heard -= core_->engine.EdgeSamples() / 2;
  while (!sent_.empty() && sent_.front().start >= 0 &&
         sent_.front().start + sent_.front().sounding <= heard) {
    heardThrough_ = sent_.front().id;
    sent_.pop_front();
  }
  if (!sent_.empty()) ++sentAgain_;
  Resend();
}

void AudioOutput::Resend() {
  ToneEngine& engine = core_->engine;
  if (sent_.empty()) return;
  // A word's space goes before it (7 of the 3 units of the gap the first
  // group ends with), so that it is heard apart from what was cut: after a
  // symbol's gap alone, a piece would run into it as a character of its own.
  double pause = 0;
  const auto& first = sent_.front().tones;
  for (auto t = first.rbegin(); t != first.rend() && IsSilence(t->frequency); ++t) {
    pause += t->seconds.count();
  }
  if (pause > 0) engine.Push({kSilence, Seconds(pause * 7.0 / 3.0)});
  for (auto& s : sent_) {
    s.start = -1.0;
    if (!engine.PushGroup(s.tones, s.id)) break;
  }
  Demand();
}

}  // namespace keylark
