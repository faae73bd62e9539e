#include "platform/sound/synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace keylark {

bool IsSilence(double frequency) {
  return frequency <= 0.0 || frequency >= 32767.0;
}

namespace {

// The edge shape at evenly spaced points, for Render: the sines of Step are
// too dear for every sample of every edge, and between two points of the
// table a straight line is within 1e-7 of the curve. The middle point is the
// exact half, so the 50 % points stay where they were.
constexpr int kStepPoints = 4096;

const std::array<double, kStepPoints + 1>& StepTable() {
  static const std::array<double, kStepPoints + 1> table = [] {
    std::array<double, kStepPoints + 1> t{};
    for (int k = 0; k <= kStepPoints; ++k) {
      t[static_cast<size_t>(k)] = Synthesizer::Step(static_cast<double>(k) / kStepPoints - 0.5);
    }
    return t;
  }();
  return table;
}

}  // namespace

Synthesizer::Synthesizer(double sampleRate, double edgeSeconds)
    : sampleRate_(sampleRate),
      edge_(edgeSeconds * sampleRate),
      perEdge_(1.0 / edge_),
      stepTable_(StepTable().data()) {}

double Synthesizer::TableStep(double x) const {
  if (x <= -0.5) return 0.0;
  if (x >= 0.5) return 1.0;
  const double p = (x + 0.5) * kStepPoints;
  const auto k = static_cast<size_t>(p);
  const double f = p - static_cast<double>(k);
  return stepTable_[k] + f * (stepTable_[k + 1] - stepTable_[k]);
}

double Synthesizer::Step(double x) {
  if (x <= -0.5) return 0.0;
  if (x >= 0.5) return 1.0;
  // Integral of a Blackman-Harris window over [0, u], normalised.
  constexpr double a0 = 0.35875, a1 = 0.48829, a2 = 0.14128, a3 = 0.01168;
  constexpr double pi = std::numbers::pi;
  const double u = x + 0.5;
  const double v = a0 * u - a1 * std::sin(2 * pi * u) / (2 * pi) +
                   a2 * std::sin(4 * pi * u) / (4 * pi) - a3 * std::sin(6 * pi * u) / (6 * pi);
  return v / a0;
}

bool Synthesizer::Append(const ToneSegment& segment, double earliestStart) {
  double start = std::max(end_, earliestStart);
  const double end = start + SamplesIn(segment.seconds, sampleRate_);
  if (!IsSilence(segment.frequency) && end > start) {
    if (count_ == ring_.size()) {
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

void Synthesizer::Silence() {
  count_ = 0;
  end_ = std::min(end_, static_cast<double>(position_));
}

void Synthesizer::Reserve(size_t count, bool fixed) {
  while (ring_.size() < count) Grow();
  fixed_ = fixed;
}

void Synthesizer::Grow() {
  std::vector<Placed> bigger(ring_.empty() ? 16 : ring_.size() * 2);
  for (size_t i = 0; i < count_; ++i) bigger[i] = At(i);
  ring_ = std::move(bigger);
  head_ = 0;
}

bool Synthesizer::Idle() const {
  return static_cast<double>(position_) >= end_ + edge_;
}

void Synthesizer::Render(float* out, size_t count) {
  // The buffer is cut into stretches of silence, of key down between the
  // edges, and of edge samples, which alone need the envelope worked out.
  const double half = edge_ / 2.0;
  size_t i = 0;
  while (i < count) {
    const double t = static_cast<double>(position_);
    DropPassed(t);
    const size_t left = count - i;
    size_t n = 1;
    if (count_ == 0 || At(0).start - half > t) {
      n = count_ == 0 ? left
                      : std::min(left, static_cast<size_t>(std::ceil(At(0).start - half - t)));
      RenderSilence(out + i, n);
    } else if (t >= At(0).start + half && t <= At(0).end - half) {
      n = std::min(left, static_cast<size_t>(std::floor(At(0).end - half - t)) + 1);
      RenderKeyDown(out + i, n, At(0).frequency);
    } else {
      // To the end of the rising edge, or past the falling one.
      const Placed& p = At(0);
      const double until =
          t < p.start + half ? std::ceil(p.start + half - t) : std::floor(p.end + half - t) + 1.0;
      n = std::min(left, static_cast<size_t>(std::max(until, 1.0)));
      for (size_t j = 0; j < n; ++j) RenderEdge(out + i + j, t + static_cast<double>(j));
    }
    i += n;
    position_ += n;
  }
  // The turning of the phase keeps it on the unit circle to within rounding;
  // this keeps the rounding from adding up.
  const double norm = std::hypot(phaseRe_, phaseIm_);
  phaseRe_ /= norm;
  phaseIm_ /= norm;
}

void Synthesizer::DropPassed(double t) {
  const double half = edge_ / 2.0;
  while (count_ > 0 && At(0).end + half < t) {
    head_ = (head_ + 1) & (ring_.size() - 1);
    --count_;
  }
}

void Synthesizer::SetRotation(double frequency) {
  if (frequency == rotationFrequency_) return;
  rotationFrequency_ = frequency;
  const double w = 2.0 * std::numbers::pi * frequency / sampleRate_;
  rotationRe_ = std::cos(w);
  rotationIm_ = std::sin(w);
}

void Synthesizer::AdvancePhase(double frequency, size_t samples) {
  if (frequency <= 0.0 || samples == 0) return;
  const double w = 2.0 * std::numbers::pi * frequency / sampleRate_;
  const double angle = std::fmod(w * static_cast<double>(samples), 2.0 * std::numbers::pi);
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  const double re = phaseRe_ * c - phaseIm_ * s;
  phaseIm_ = phaseRe_ * s + phaseIm_ * c;
  phaseRe_ = re;
}

void Synthesizer::RenderSilence(float* out, size_t count) {
  std::fill(out, out + count, 0.0F);
  // The pitch of the last tone runs on, as it does through a fading edge.
  AdvancePhase(lastFrequency_, count);
}

void Synthesizer::RenderKeyDown(float* out, size_t count, double frequency) {
  lastFrequency_ = frequency;
  if (envelopeOnly_) {
    std::fill(out, out + count, 1.0F);
    AdvancePhase(frequency, count);
    return;
  }
  SetRotation(frequency);
  // Eight samples in a row, each turned on by eight samples at once: eight
  // independent chains of multiplications, which the compiler can run side
  // by side, instead of one chain that waits on itself.
  constexpr size_t kLanes = 8;
  std::array<double, kLanes> re{};
  std::array<double, kLanes> im{};
  re[0] = phaseRe_;
  im[0] = phaseIm_;
  for (size_t j = 1; j < kLanes; ++j) {
    re[j] = re[j - 1] * rotationRe_ - im[j - 1] * rotationIm_;
    im[j] = re[j - 1] * rotationIm_ + im[j - 1] * rotationRe_;
  }
  const double w = 2.0 * std::numbers::pi * frequency / sampleRate_;
  const double stepRe = std::cos(w * kLanes);
  const double stepIm = std::sin(w * kLanes);
  const size_t whole = count - count % kLanes;
  for (size_t k = 0; k < whole; k += kLanes) {
    for (size_t j = 0; j < kLanes; ++j) {
      out[k + j] = static_cast<float>(kAmplitude * im[j]);
      const double r = re[j] * stepRe - im[j] * stepIm;
      im[j] = re[j] * stepIm + im[j] * stepRe;
      re[j] = r;
    }
  }
  for (size_t j = 0; whole + j < count; ++j)
    out[whole + j] = static_cast<float>(kAmplitude * im[j]);
  // The phase after the stretch comes from the angle itself, not from the
  // chains, so that long tones do not gather their rounding.
  AdvancePhase(frequency, count);
}

void Synthesizer::RenderEdge(float* out, double t) {
  const double half = edge_ / 2.0;
  double envelope = 0.0;
  double frequency = lastFrequency_;
  bool found = false;
  for (size_t k = 0; k < count_; ++k) {
    const Placed& p = At(k);
    if (p.start - half > t) break;
    envelope += TableStep((t - p.start) * perEdge_) - TableStep((t - p.end) * perEdge_);
    // The tone that has not yet ended sets the pitch; after the last one the
    // pitch of the fading tone holds.
    if (!found && t < p.end) {
      frequency = p.frequency;
      found = true;
    }
  }
  envelope = std::min(envelope, 1.0);
  if (envelope < 1e-12) {
    *out = 0.0F;
  } else if (envelopeOnly_) {
    *out = static_cast<float>(envelope);
  } else {
    *out = static_cast<float>(kAmplitude * envelope * phaseIm_);
  }
  lastFrequency_ = frequency;
  if (frequency > 0.0) {
    SetRotation(frequency);
    const double re = phaseRe_ * rotationRe_ - phaseIm_ * rotationIm_;
    phaseIm_ = phaseRe_ * rotationIm_ + phaseIm_ * rotationRe_;
    phaseRe_ = re;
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
