#include "platform/sound/tone_engine.h"

#include <algorithm>

namespace keylark {
namespace {

constexpr uint64_t kBusy = ~uint64_t{0};

}  // namespace

ToneEngine::ToneEngine(double sampleRate, double edgeSeconds) : synth_(sampleRate, edgeSeconds) {
  // Far more tones than are ever queued at once: the card's thread must never
  // allocate.
  synth_.Reserve(1024, true);
  silentSince_.store(0, std::memory_order_relaxed);
}

bool ToneEngine::Push(const ToneSegment& segment, uint32_t tune, bool tuneStart) {
  const Command c{segment.frequency, segment.seconds.count(),
                  epoch_.load(std::memory_order_relaxed), tune, tuneStart};
  if (!queue_.push(c)) return false;
  pushedSamples_.store(pushedSamples_.load(std::memory_order_relaxed) +
                           SamplesIn(segment.seconds, synth_.SampleRate()),
                       std::memory_order_release);
  return true;
}

bool ToneEngine::PushGroup(const std::vector<ToneSegment>& segments, uint64_t group) {
  if (segments.empty()) return true;
  if (queue_.write_available() < segments.size()) return false;
  const uint32_t epoch = epoch_.load(std::memory_order_relaxed);
  double samples = 0;
  for (size_t i = 0; i < segments.size(); ++i) {
    Command c{segments[i].frequency, segments[i].seconds.count(), epoch, 0, false};
    c.group = group;
    c.groupSize = i == 0 ? static_cast<uint32_t>(segments.size()) : 1;
    c.groupStart = i == 0;
    queue_.push(c);
    samples += SamplesIn(segments[i].seconds, synth_.SampleRate());
  }
  pushedSamples_.store(pushedSamples_.load(std::memory_order_relaxed) + samples,
                       std::memory_order_release);
  return true;
}

bool ToneEngine::TakePlaced(Placed& placed) {
  return placed_.pop(placed);
}

void ToneEngine::Abandon(bool silently) {
  silently_.store(silently, std::memory_order_relaxed);
  epoch_.fetch_add(1, std::memory_order_release);
}

double ToneEngine::SamplesAhead() const {
  // The card's side stores what it took before the new end of the timeline,
  // so reading in the other order can only underestimate what is ahead: the
  // program then queues a little early, never late.
  const double end = timelineEnd_.load(std::memory_order_acquire);
  const double taken = takenSamples_.load(std::memory_order_acquire);
  const auto position = static_cast<double>(Position());
  // What is still queued starts where the timeline ends, or now when the
  // timeline has run out.
  return std::max(end - position, 0.0) + (pushedSamples_.load(std::memory_order_acquire) - taken);
}

void ToneEngine::NoteGap(uint64_t at) {
  // The earliest counts: everything after it was heard late.
  uint64_t pending = gapAt_.load(std::memory_order_relaxed);
  while (at < pending && !gapAt_.compare_exchange_weak(pending, at, std::memory_order_release,
                                                       std::memory_order_relaxed)) {
  }
}

bool ToneEngine::TakeGap(uint64_t& at) {
  at = gapAt_.exchange(kNoGap, std::memory_order_acquire);
  return at != kNoGap;
}

uint64_t ToneEngine::SilentSamples() const {
  const uint64_t since = silentSince_.load(std::memory_order_acquire);
  const uint64_t position = Position();
  return since == kBusy || since > position ? 0 : position - since;
}

void ToneEngine::Place(const Command& c) {
  const double position = static_cast<double>(synth_.Position());
  const double earliest = position + synth_.EdgeSamples() / 2.0 + 1.0;
  if (c.tuneStart) {
    // The same tune still sounding with nothing after it: cut it where it is
    // (or before it begins) and let the new one take its place.
    if (c.tune == tune_ && tuneEnd_ == synth_.TimelineEnd() &&
        position < tuneEnd_ + synth_.EdgeSamples()) {
      synth_.CutFrom(std::max(tuneStart_, earliest));
    }
    tune_ = c.tune;
    tuneStart_ = -1.0;
  } else if (c.tune == 0) {
    tune_ = 0;
  }
  // A pause that follows soon after the end of the timeline continues it: the
  // card may have rendered a little past the end before the pause arrived, and
  // the element after the pause must still fall where the timing puts it.
  // Anything else that arrives after the end starts afresh, its rising edge
  // whole.
  const bool continues = IsSilence(c.frequency) &&
                         synth_.TimelineEnd() >= position - kContinueSeconds * synth_.SampleRate();
  const double from = continues ? 0.0 : earliest;
  // A tone after a pause that the card has already finished came late: the
  // pause grew.
  if (!IsSilence(c.frequency) && afterPause_ && synth_.TimelineEnd() < earliest &&
      synth_.TimelineEnd() >= position - kContinueSeconds * synth_.SampleRate()) {
    lateTones_.fetch_add(1, std::memory_order_relaxed);
  }
  afterPause_ = IsSilence(c.frequency);
  const double start = std::max(synth_.TimelineEnd(), from);
  synth_.Append({c.frequency, Seconds(c.seconds)}, from);
  // The program learns where its group begins; should the queue back to it
  // be full, it treats the group as unplaced (and so as not yet heard).
  if (c.group != 0 && c.groupStart) placed_.push(Placed{c.group, start});
  if (c.tune != 0) {
    if (tuneStart_ < 0) tuneStart_ = start;
    tuneEnd_ = synth_.TimelineEnd();
  }
}

void ToneEngine::Render(float* out, size_t frames) {
  if (frames > largestRequest_.load(std::memory_order_relaxed)) {
    largestRequest_.store(frames, std::memory_order_relaxed);
  }
  Prefill(out, frames);
}

void ToneEngine::Prefill(float* out, size_t frames) {
  if (frames > largestBuffer_.load(std::memory_order_relaxed)) {
    largestBuffer_.store(frames, std::memory_order_relaxed);
  }
  auto catchUpEpoch = [&] {
    const uint32_t epoch = epoch_.load(std::memory_order_acquire);
    if (epoch == seenEpoch_) return;
    seenEpoch_ = epoch;
    tune_ = 0;
    if (silently_.load(std::memory_order_relaxed)) {
      synth_.Silence();
    } else {
      synth_.CutFrom(static_cast<double>(synth_.Position()) + synth_.EdgeSamples() / 2.0 + 1.0);
    }
  };
  catchUpEpoch();
  double taken = takenSamples_.load(std::memory_order_relaxed);
  Command c{};
  // A group is taken whole: while part of it is still being pushed, the card
  // waits for it at the end of its timeline like for any late tone.
  while (queue_.read_available() > 0 && queue_.front().groupSize <= queue_.read_available() &&
         queue_.pop(c)) {
    if (c.epoch != seenEpoch_) catchUpEpoch();
    if (c.epoch == seenEpoch_) Place(c);
    taken += SamplesIn(Seconds(c.seconds), synth_.SampleRate());
  }
  takenSamples_.store(taken, std::memory_order_release);
  timelineEnd_.store(synth_.TimelineEnd(), std::memory_order_release);
  synth_.Render(out, frames);
  if (synth_.Idle()) {
    if (silentSince_.load(std::memory_order_relaxed) == kBusy) {
      silentSince_.store(synth_.Position(), std::memory_order_release);
    }
  } else {
    silentSince_.store(kBusy, std::memory_order_release);
  }
  renderedAt_.store(std::chrono::steady_clock::now().time_since_epoch().count(),
                    std::memory_order_release);
  position_.store(synth_.Position(), std::memory_order_release);
}

}  // namespace keylark
