#include "platform/sound/synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace keylark {
namespace {

constexpr double kRate = 48000.0;

// Where the rendered envelope crosses one half, in fractional samples.
std::vector<double> HalfCrossings(const std::vector<float>& env) {
  std::vector<double> out;
  for (size_t i = 1; i < env.size(); ++i) {
    const double a = env[i - 1] - 0.5;
    const double b = env[i] - 0.5;
    if ((a < 0) != (b < 0)) out.push_back(static_cast<double>(i - 1) + a / (a - b));
  }
  return out;
}

TEST(Synthesizer, StepIsSymmetricAndHalfAtItsMiddle) {
  EXPECT_DOUBLE_EQ(Synthesizer::Step(0.0), 0.5);
  EXPECT_EQ(Synthesizer::Step(-0.5), 0.0);
  EXPECT_EQ(Synthesizer::Step(0.5), 1.0);
  for (double x = 0.01; x < 0.5; x += 0.05) {
    EXPECT_NEAR(Synthesizer::Step(x) + Synthesizer::Step(-x), 1.0, 1e-12);
    EXPECT_GT(Synthesizer::Step(x), Synthesizer::Step(x - 0.01));
  }
}

TEST(Synthesizer, RiseFromTenToNinetyPercentIsUnderFourMilliseconds) {
  double x10 = -0.5;
  while (Synthesizer::Step(x10) < 0.1) x10 += 1e-5;
  double x90 = x10;
  while (Synthesizer::Step(x90) < 0.9) x90 += 1e-5;
  EXPECT_LT((x90 - x10) * Synthesizer::kDefaultEdgeSeconds, 0.004);
}

TEST(Synthesizer, HalfPointsFallOnIdealBoundariesWithoutDriftOverALongSequence) {
  // The program's own dit at 40 words per minute and calibration 180:
  // (3095 / 180 / 40) ticks of 1/18.2 s, 1133.7 samples. Not a whole number of
  // samples, so a boundary rounded to a whole sample would show.
  std::mt19937 rng(7);
  const double dit = 3095.0 / 180.0 / 40.0 / 18.2;
  ASSERT_GT(std::abs(dit * kRate - std::round(dit * kRate)), 0.1);
  std::vector<ToneSegment> segs{{32767.0, Seconds(0.1)}};
  std::vector<double> ideal;  // boundaries where the key changes, in samples
  double t = 0.1;
  bool keyDown = false;
  for (int i = 0; i < 6000; ++i) {
    const bool tone = (i % 2) == 0;
    const int units = tone ? ((rng() % 2) != 0 ? 1 : 3) : static_cast<int>(rng() % 3) + 1;
    const double len = dit * units;
    segs.push_back({tone ? 700.0 : 32767.0, Seconds(len)});
    if (tone != keyDown) ideal.push_back(t * kRate);
    keyDown = tone;
    t += len;
  }
  if (keyDown) ideal.push_back(t * kRate);
  const auto env = RenderSequence(segs, kRate, Synthesizer::kDefaultEdgeSeconds, 0.05, true);
  const auto crossings = HalfCrossings(env);
  ASSERT_EQ(crossings.size(), ideal.size());
  double worst = 0.0;
  for (size_t i = 0; i < ideal.size(); ++i)
    worst = std::max(worst, std::abs(crossings[i] - ideal[i]));
  EXPECT_LT(worst, 1.0) << "worst boundary error in samples";
}

TEST(Synthesizer, ConsecutiveTonesKeepTheKeyDownAndThePhaseContinuous) {
  const auto env = RenderSequence({{600, Seconds(0.05)}, {900, Seconds(0.05)}}, kRate,
                                  Synthesizer::kDefaultEdgeSeconds, 0.01, true);
  const auto wave = RenderSequence({{600, Seconds(0.05)}, {900, Seconds(0.05)}}, kRate);
  // Fully keyed from the end of the first edge to the start of the last one.
  for (size_t i = static_cast<size_t>(0.005 * kRate); i < static_cast<size_t>(0.095 * kRate); ++i) {
    ASSERT_NEAR(env[i], 1.0, 1e-9) << i;
  }
  // No jump across the change of frequency larger than the steepest slope of
  // the higher tone allows.
  const double maxStep = Synthesizer::kAmplitude * 2 * M_PI * 900 / kRate * 1.01;
  for (size_t i = static_cast<size_t>(0.045 * kRate); i < static_cast<size_t>(0.055 * kRate); ++i) {
    ASSERT_LE(std::abs(wave[i + 1] - wave[i]), maxStep) << i;
  }
}

// The synthesizer as its comments describe it, one sample at a time with a
// sine each: what the fast stretches of Render must agree with.
std::vector<float> ReferenceRendering(const std::vector<ToneSegment>& segments, size_t count,
                                      bool envelopeOnly) {
  struct Placed {
    double start, end, frequency;
  };
  const double edge = Synthesizer::kDefaultEdgeSeconds * kRate;
  std::vector<Placed> placed;
  double at = 0.0;
  for (const auto& s : segments) {
    const double end = at + SamplesIn(s.seconds, kRate);
    if (!IsSilence(s.frequency) && end > at) placed.push_back({at, end, s.frequency});
    at = end;
  }
  std::vector<float> out(count);
  double phase = 0.0;
  double last = 0.0;
  for (size_t i = 0; i < count; ++i) {
    const auto t = static_cast<double>(i);
    double envelope = 0.0;
    double frequency = last;
    bool found = false;
    for (const Placed& p : placed) {
      if (p.end + edge / 2 < t) continue;
      if (p.start - edge / 2 > t) break;
      envelope += Synthesizer::Step((t - p.start) / edge) - Synthesizer::Step((t - p.end) / edge);
      if (!found && t < p.end) {
        frequency = p.frequency;
        found = true;
      }
    }
    envelope = std::min(envelope, 1.0);
    out[i] = static_cast<float>(
        envelopeOnly ? envelope : Synthesizer::kAmplitude * envelope * std::sin(phase));
    last = frequency;
    phase += 2 * M_PI * frequency / kRate;
  }
  return out;
}

TEST(Synthesizer, RenderingInBuffersOfAnySizeMatchesTheSampleBySampleShape) {
  // Tones long and shorter than an edge, pauses long, short and none (a
  // change of pitch with the key down), in buffers of one sample to many.
  std::mt19937 rng(11);
  for (const bool envelopeOnly : {false, true}) {
    SCOPED_TRACE(envelopeOnly ? "envelope" : "wave");
    std::vector<ToneSegment> segs{{32767, Seconds(0.02)}};
    for (int i = 0; i < 300; ++i) {
      const double frequencies[] = {550.0, 700.0, 903.7};
      segs.push_back(
          {frequencies[rng() % 3], Seconds(0.0005 * static_cast<double>(1 + rng() % 200))});
      if (rng() % 4 != 0)
        segs.push_back({32767, Seconds(0.0005 * static_cast<double>(rng() % 200))});
    }
    double seconds = 0.05;
    for (const auto& s : segs) seconds += s.seconds.count();
    const auto count = static_cast<size_t>(seconds * kRate);
    const std::vector<float> expected = ReferenceRendering(segs, count, envelopeOnly);
    Synthesizer synth;
    synth.SetEnvelopeOnly(envelopeOnly);
    for (const auto& s : segs) synth.Append(s);
    std::vector<float> got(count);
    for (size_t done = 0; done < count;) {
      const size_t n = std::min<size_t>(count - done, 1 + rng() % (rng() % 2 ? 7 : 5000));
      synth.Render(got.data() + done, n);
      done += n;
    }
    double worst = 0.0;
    size_t where = 0;
    for (size_t i = 0; i < count; ++i) {
      const double e = std::abs(static_cast<double>(got[i]) - expected[i]);
      if (e > worst) {
        worst = e;
        where = i;
      }
    }
    EXPECT_LT(worst, 2e-6) << "at sample " << where;
  }
}

TEST(Synthesizer, SilenceOnlyAdvancesTheTimeline) {
  Synthesizer s;
  s.Append({32767, Seconds(0.5)});
  s.Append({0, Seconds(0.25)});
  EXPECT_DOUBLE_EQ(s.TimelineEnd(), 0.75 * kRate);
  std::vector<float> out(1000);
  s.Render(out.data(), out.size());
  for (float v : out) EXPECT_EQ(v, 0.0F);
}

TEST(Synthesizer, TimelineRestartsAtTheEarliestStartWhenItFellBehind) {
  Synthesizer s;
  std::vector<float> out(4800);
  s.Render(out.data(), out.size());
  s.Append({500, Seconds(0.1)}, 5000.0);
  EXPECT_DOUBLE_EQ(s.TimelineEnd(), 5000.0 + 0.1 * kRate);
}

}  // namespace
}  // namespace keylark
