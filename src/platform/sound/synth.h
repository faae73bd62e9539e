// Tone synthesis: a phase-continuous sine whose key-down edges are smooth
// steps centred on the ideal boundaries, so the 50 % points of every tone fall
// exactly where the timing puts them and the keying makes no clicks. Tones
// that follow one another without silence keep the key down and only change
// frequency. Boundaries accumulate on an ideal real-valued timeline, so a long
// text does not drift by rounding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/durations.h"

namespace keylark {

struct ToneSegment {
  double frequency;  // <= 0 or 32767: silence
  Seconds seconds;
};

class Synthesizer {
 public:
  static constexpr double kDefaultSampleRate = 48000.0;
  // Width of one edge, centred on its boundary: wide enough to keep the keying
  // sidebands 65 dB down 300 Hz from the carrier, short enough for a rise (10-90 %)
  // of 3.6 ms.
  static constexpr double kDefaultEdgeSeconds = 0.010;
  static constexpr float kAmplitude = 0.5F;

  explicit Synthesizer(double sampleRate = kDefaultSampleRate,
                       double edgeSeconds = kDefaultEdgeSeconds);

  // Appends a segment at the end of the timeline. When the timeline has fallen
  // behind `earliestStart` (a sample position), it restarts there. False when
  // a fixed capacity is full (the segment is then dropped).
  bool Append(const ToneSegment& segment, double earliestStart = 0.0);
  // Ends the timeline at `at` (a sample position not yet rendered, half an
  // edge ahead at least): a tone sounding there falls smoothly, later ones go.
  void CutFrom(double at);
  // Drops every tone at once: the next sample is silence. For a timeline that
  // goes on on another stream, where a falling edge would be heard on its own.
  void Silence();
  // Room for `count` pending tones. With `fixed`, appending never allocates
  // again, so a real-time thread may append.
  void Reserve(size_t count, bool fixed);
  // Renders the next samples of the timeline.
  void Render(float* out, size_t count);
  // Renders the keying envelope alone (no carrier), for measuring the timing.
  void SetEnvelopeOnly(bool value) { envelopeOnly_ = value; }

  double SampleRate() const { return sampleRate_; }
  double EdgeSamples() const { return edge_; }
  uint64_t Position() const { return position_; }  // samples rendered so far
  double TimelineEnd() const { return end_; }      // in samples
  bool Idle() const;                               // nothing left to sound

  // The smooth step used for the edges: 0 below -1/2, 1 above 1/2, 1/2 at 0,
  // odd-symmetric around its midpoint.
  static double Step(double x);

 private:
  struct Placed {
    double start;  // samples
    double end;
    double frequency;
  };
  double sampleRate_;
  double edge_;
  double perEdge_;  // 1 / edge_
  double end_ = 0.0;
  uint64_t position_ = 0;
  // The carrier's phase as a point on the unit circle, turned one sample at a
  // time by the rotation of the current frequency: no sine per sample.
  double phaseRe_ = 1.0;
  double phaseIm_ = 0.0;
  double rotationFrequency_ = 0.0;
  double rotationRe_ = 1.0;
  double rotationIm_ = 0.0;
  double lastFrequency_ = 0.0;
  bool envelopeOnly_ = false;
  const double* stepTable_;
  double TableStep(double x) const;
  void SetRotation(double frequency);
  // Turns the phase on by `samples` samples of `frequency`.
  void AdvancePhase(double frequency, size_t samples);
  void DropPassed(double t);
  // The three kinds of stretch Render cuts its buffer into.
  void RenderSilence(float* out, size_t count);
  void RenderKeyDown(float* out, size_t count, double frequency);
  void RenderEdge(float* out, double t);
  // The ring's size is a power of two: a mask instead of a division.
  Placed& At(size_t i) { return ring_[(head_ + i) & (ring_.size() - 1)]; }
  const Placed& At(size_t i) const { return ring_[(head_ + i) & (ring_.size() - 1)]; }
  void Grow();
  // Key-down segments still within reach, oldest first, in a ring.
  std::vector<Placed> ring_;
  size_t head_ = 0;
  size_t count_ = 0;
  bool fixed_ = false;
};

// Renders a whole sequence from time zero (offline; the benchmark and tests).
std::vector<float> RenderSequence(const std::vector<ToneSegment>& segments,
                                  double sampleRate = Synthesizer::kDefaultSampleRate,
                                  double edgeSeconds = Synthesizer::kDefaultEdgeSeconds,
                                  double tailSeconds = 0.05, bool envelopeOnly = false);

bool IsSilence(double frequency);

}  // namespace keylark
