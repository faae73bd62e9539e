/*
 * Places tones on a timeline measured in samples and renders them with smooth edges. Append lays
 * each non-silent segment after the previous one, or later, and CutFrom trims the timeline. Render
 * walks the stored tones sample by sample. Each tone's envelope is the difference of two Step
 * curves, one centred on its start and one on its end, each one edge long. The sine's phase runs
 * on from tone to tone.
 */
#include "platform/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace keylark {

bool IsSilence(double frequency) {
  // A frequency of 32767 or above, or of zero or below, is a rest: it takes time but stores no
  // tone.
  return frequency <= 0.0 || frequency >= 32767.0;
}

Synthesizer::Synthesizer(double sampleRate, double edgeSeconds)
    : sampleRate_(sampleRate), edge_(edgeSeconds * sampleRate) {}

double Synthesizer::Step(double x) {
  if (x <= -0.5) return 0.0;
  if (x >= 0.5) return 1.0;
  // Integral of a Blackman-Harris window over [0, u], normalised.
  constexpr double a0 = 0.35875, a1 = 0.48829, a2 = 0.14128, a3 = 0.01168;
  constexpr double pi = std::numbers::pi;
  const double u = x + 0.5;
  const double v = a0 * u - a1 * std::sin(2 * pi * u) / (2 * pi) +
                   a2 * std::sin(4 * pi * u) / (4 * pi) - a3 * std::sin(6 * pi * u) / (6 * pi);
  // At u = 1 the sines vanish and v = a0, so the step ends at exactly 1. At x = 0, v = a0/2, so
  // the envelope is at one half at a tone's start and end.
  return v / a0;
}

bool Synthesizer::Append(const ToneSegment& segment, double earliestStart) {
  // Tones are never placed before the previous one ends, so starts stay in order. Render's early
  // break relies on this.
  double start = std::max(end_, earliestStart);
  const double end = start + segment.seconds * sampleRate_;
  if (!IsSilence(segment.frequency) && end > start) {
    if (count_ == ring_.size()) {
      // A full, fixed ring refuses the segment and leaves end_ unchanged.
      if (fixed_) return false;
      Grow();
    }
    At(count_++) = {start, end, segment.frequency};
  }
  end_ = end;
  return true;
}

void Synthesizer::CutFrom(double at) {
  while (count_ > 0 && At(count_ - 1).start >= at) --count_;
  if (count_ > 0 && At(count_ - 1).end > at) At(count_ - 1).end = at;
  end_ = std::min(end_, at);
}

void Synthesizer::Reserve(size_t count, bool fixed) {
  while (ring_.size() < count) Grow();
  fixed_ = fixed;
}

void Synthesizer::Grow() {
  std::vector<Placed> bigger(std::max<size_t>(16, ring_.size() * 2));
  for (size_t i = 0; i < count_; ++i) bigger[i] = At(i);
  ring_ = std::move(bigger);
  head_ = 0;
}

bool Synthesizer::Idle() const {
  return static_cast<double>(position_) >= end_ + edge_;
}

void Synthesizer::Render(float* out, size_t count) {
  const double half = edge_ / 2.0;
  const double twoPi = 2.0 * std::numbers::pi;
  for (size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(position_);
    // Past end + half, both steps equal 1 and the tone adds nothing, so it can be dropped.
    while (count_ > 0 && At(0).end + half < t) {
      head_ = (head_ + 1) % ring_.size();
      --count_;
    }
    double envelope = 0.0;
    double frequency = lastFrequency_;
    bool found = false;
    for (size_t k = 0; k < count_; ++k) {
      const Placed& p = At(k);
      // Later tones start later still, so none of them has begun to rise yet.
      if (p.start - half > t) break;
      envelope += Step((t - p.start) / edge_) - Step((t - p.end) / edge_);
      // The tone that has not yet ended sets the pitch; after the last one the
      // pitch of the fading tone holds.
      if (!found && t < p.end) {
        frequency = p.frequency;
        found = true;
      }
    }
    // Where a fall and the next rise meet at the same sample, their sum is 1. The clamp bounds
    // overlaps of other kinds.
    if (envelope > 1.0) envelope = 1.0;
    if (envelope < 1e-12) {
      out[i] = 0.0F;
    } else if (envelopeOnly_) {
      out[i] = static_cast<float>(envelope);
    } else {
      out[i] = static_cast<float>(kAmplitude * envelope * std::sin(phase_));
    }
    lastFrequency_ = frequency;
    // Only the phase, not the amplitude, carries on during the fading edge. Phase is advanced even
    // in silence, so a new tone does not restart at zero.
    if (frequency > 0.0) {
      phase_ += twoPi * frequency / sampleRate_;
      if (phase_ > twoPi) phase_ -= twoPi;
    }
    ++position_;
  }
}

std::vector<float> RenderSequence(const std::vector<ToneSegment>& segments, double sampleRate,
                                  double edgeSeconds, double tailSeconds, bool envelopeOnly) {
  Synthesizer synth(sampleRate, edgeSeconds);
  synth.SetEnvelopeOnly(envelopeOnly);
  for (const auto& s : segments) synth.Append(s);
  const auto total = static_cast<size_t>(std::ceil(synth.TimelineEnd() + tailSeconds * sampleRate));
  std::vector<float> out(total);
  synth.Render(out.data(), out.size());
  return out;
}

}  // namespace keylark
