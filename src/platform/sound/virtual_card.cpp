/*
 * Each opened stream runs its own thread that, once per buffer period, gets a buffer of samples
 * and passes it to the card's sink while holding the card's mutex. Hold, KillOpenStreams,
 * HoldOpens and Pause change flags under that mutex and notify changed_, which both the stream
 * threads and Open wait on. With SetBuffer, a stream keeps a deque of rendered samples ahead of
 * the sink and tops it up to its target on each request. Without SetBuffer, the engine renders
 * straight into each buffer. RunDry makes the next requests play out that deque instead of
 * rendering.
 */
#include "platform/sound/virtual_card.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <thread>
#include <vector>

namespace keylark {

class VirtualCard::Stream : public SoundStream {
 public:
  Stream(VirtualCard& card, ToneEngine& engine)
      : card_(card),
        engine_(engine),
        target_(static_cast<size_t>(card.bufferSeconds_ * engine.SampleRate())),
        held_(target_, 0.0F) {
    // The generation is read before the thread starts. A later KillOpenStreams raises the card's
    // count, and this thread's wait predicate then never holds again, so the stream stays silent
    // until it is destroyed.
    std::unique_lock<std::mutex> lock(card_.mutex_);
    const int generation = card_.generation_;
    lock.unlock();
    thread_ = std::thread([this, &engine, generation] { Run(engine, generation); });
    ++card_.running_;
  }
  ~Stream() override {
    {
      std::lock_guard<std::mutex> lock(card_.mutex_);
      // stop_ is set under the card's mutex so a thread between its predicate check and its wait
      // cannot miss the notify.
      stop_ = true;
    }
    card_.changed_.notify_all();
    thread_.join();
    // A paused stream was already taken off running_ by Pause, so it must not be subtracted twice.
    if (!paused_) --card_.running_;
    ++card_.closes_;
  }
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;

  void Pause(bool paused) override {
    {
      std::lock_guard<std::mutex> lock(card_.mutex_);
      // Repeating the current state returns early, so running_ moves only once for each real
      // change.
      if (paused == paused_) return;
      paused_ = paused;
    }
    card_.running_ += paused ? -1 : 1;
    card_.changed_.notify_all();
  }
  void SetLongBuffer(bool longBuffer) override {
    std::lock_guard<std::mutex> lock(render_);
    // Without SetBuffer there is no deque to manage, so the call does nothing. A repeated request
    // also does nothing, so a second call cannot prefill again.
    if (card_.bufferSeconds_ <= 0 || longBuffer == long_) return;
    long_ = longBuffer;
    const double rate = engine_.SampleRate();
    target_ = static_cast<size_t>((long_ ? card_.longGranted_ : card_.bufferSeconds_) * rate);
    if (long_) {
      // Filled at once to the whole delay asked for, as a server does.
      const auto whole = static_cast<size_t>(card_.longAsked_ * rate);
      // Tops held_ up to the asked length. For example, with whole = 96000 and 4800 held, 91200
      // samples are prefilled. The min yields zero when more than whole is already held.
      std::vector<float> fill(whole - std::min(held_.size(), whole));
      engine_.Prefill(fill.data(), fill.size());
      held_.insert(held_.end(), fill.begin(), fill.end());
    }
  }
  double LongBufferSeconds() const override { return card_.longAsked_; }
  bool CanDrop() const override { return card_.bufferSeconds_ > 0; }
  void Drop() override {
    std::lock_guard<std::mutex> lock(render_);
    held_.clear();
  }
  bool CanTellPlayed() const override { return card_.bufferSeconds_ > 0; }
  void Freeze() override {
    std::lock_guard<std::mutex> lock(render_);
    frozen_ = true;
  }
  double Unplayed() const override {
    {
      // A stopped server answers once it runs again.
      std::lock_guard<std::mutex> lock(card_.mutex_);
      // Checked before render_ is taken, so the two mutexes are never held together here.
      if (card_.held_) return -1.0;
    }
    std::lock_guard<std::mutex> lock(render_);
    // Before Freeze the count is not reported: -1 means unknown.
    return frozen_ ? static_cast<double>(held_.size()) : -1.0;
  }
  bool Failed() const override { return false; }
  double LatencySeconds() const override {
    if (long_) return card_.longGranted_;
    if (card_.reportedSeconds_ >= 0) return card_.reportedSeconds_;
    return HeldSeconds();
  }
  double HeldSeconds() const override {
    if (long_) return card_.longAsked_;
    return card_.bufferSeconds_ > 0
               ? card_.bufferSeconds_
               : static_cast<double>(card_.frames_) / Synthesizer::kDefaultSampleRate;
  }

 private:
  void Run(ToneEngine& engine, int generation) {
    std::vector<float> buffer(card_.frames_);
    const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(static_cast<double>(card_.frames_) / engine.SampleRate()));
    auto next = std::chrono::steady_clock::now();
    const bool buffered = card_.bufferSeconds_ > 0;
    for (;;) {
      bool dry = false;
      {
        std::unique_lock<std::mutex> lock(card_.mutex_);
        // A dead generation never satisfies this predicate, so such a stream waits until it is
        // stopped. A held card still wakes a buffered stream, which then plays silence, but an
        // unbuffered stream stays asleep.
        card_.changed_.wait(lock, [&] {
          return stop_ || (buffered && card_.held_ && !paused_) ||
                 (!card_.held_ && !paused_ && card_.generation_ == generation);
        });
        if (stop_) return;
        dry = card_.held_;
      }
      if (dry) {
        std::fill(buffer.begin(), buffer.end(), 0.0F);
      } else if (card_.dryFrames_.fetch_sub(static_cast<int64_t>(buffer.size())) > 0) {
        PlayOutHeld(buffer, engine);
      } else if (!buffered) {
        ranOut_ = false;
        engine.Render(buffer.data(), buffer.size());
      } else {
        // The server asks for what it lacks of its target once this buffer
        // has been played.
        std::lock_guard<std::mutex> lock(render_);
        if (frozen_) {
          // Neither taken nor played: the device hears silence.
          std::fill(buffer.begin(), buffer.end(), 0.0F);
        } else {
          ranOut_ = false;
          // Renders only the shortfall so that after this buffer is taken, held_ is back at
          // target_. For example, target 4800, buffer 256 and 4800 held render 256 samples. After
          // a dry run or a long prefill the amount differs: the whole shortfall, or nothing.
          if (held_.size() < target_ + buffer.size()) {
            std::vector<float> more(target_ + buffer.size() - held_.size());
            engine.Render(more.data(), more.size());
            held_.insert(held_.end(), more.begin(), more.end());
          }
          std::copy_n(held_.begin(), buffer.size(), buffer.begin());
          held_.erase(held_.begin(), held_.begin() + static_cast<long>(buffer.size()));
        }
      }
      {
        std::lock_guard<std::mutex> lock(card_.mutex_);
        if (card_.sink_) card_.sink_(buffer.data(), buffer.size());
      }
      next += period;
      // A card's clock never hurries to catch up: when this thread was held
      // up, the card simply goes on from now.
      const auto now = std::chrono::steady_clock::now();
      // Without this clamp, a stalled thread would then send buffers back to back until its
      // schedule caught up.
      if (next < now) next = now;
      std::unique_lock<std::mutex> lock(card_.mutex_);
      // Sleeps until the next period, waking early only to stop.
      card_.changed_.wait_until(lock, next, [&] { return stop_; });
    }
  }

  // Nothing new comes from the program: what is held plays out, then the
  // device hears silence.
  void PlayOutHeld(std::vector<float>& buffer, ToneEngine& engine) {
    std::lock_guard<std::mutex> lock(render_);
    const size_t n = std::min(held_.size(), buffer.size());
    std::copy_n(held_.begin(), n, buffer.begin());
    held_.erase(held_.begin(), held_.begin() + static_cast<long>(n));
    std::fill(buffer.begin() + static_cast<long>(n), buffer.end(), 0.0F);
    // The gap is reported once per dry spell. ranOut_ is cleared again whenever rendering resumes.
    if (n < buffer.size() && !ranOut_) {
      ranOut_ = true;
      engine.NoteGap(engine.Position());
    }
  }

  VirtualCard& card_;
  bool stop_ = false;  // guarded by the card's mutex
  bool paused_ = false;
  ToneEngine& engine_;
  // What the server holds before the device plays it, and how much it keeps
  // there: its buffer, short or long.
  mutable std::mutex render_;
  size_t target_;
  std::deque<float> held_;
  bool frozen_ = false;  // guarded by render_
  bool ranOut_ = false;  // the card played silence for want of samples; its thread's own
  std::atomic<bool> long_{false};
  std::thread thread_;
};

VirtualCard::VirtualCard(Sink sink, size_t framesPerBuffer)
    : sink_(std::move(sink)), frames_(framesPerBuffer) {}

VirtualCard::~VirtualCard() = default;

std::unique_ptr<SoundStream> VirtualCard::Open(ToneEngine& engine, std::string& error) {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return !holdOpens_; });
  }
  if (refuse_) {
    error = "the virtual card refuses to open";
    return nullptr;
  }
  ++opens_;
  return std::make_unique<Stream>(*this, engine);
}

void VirtualCard::Hold(bool held) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    held_ = held;
  }
  changed_.notify_all();
}

void VirtualCard::RunDry(double seconds) {
  dryFrames_ = static_cast<int64_t>(seconds * Synthesizer::kDefaultSampleRate);
}

void VirtualCard::HoldOpens(bool held) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    holdOpens_ = held;
  }
  changed_.notify_all();
}

void VirtualCard::KillOpenStreams() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++generation_;
  }
  changed_.notify_all();
}

}  // namespace keylark
