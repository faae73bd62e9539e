#include "platform/sound/tone_engine.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/sound/music.h"

namespace keylark {
namespace {

constexpr double kRate = Synthesizer::kDefaultSampleRate;

// Renders in buffers of `frames` until `seconds` have passed.
std::vector<float> RenderFor(ToneEngine& engine, double seconds, size_t frames) {
  std::vector<float> out;
  std::vector<float> buffer(frames);
  while (static_cast<double>(out.size()) < seconds * kRate) {
    engine.Render(buffer.data(), frames);
    out.insert(out.end(), buffer.begin(), buffer.end());
  }
  return out;
}

// Where the envelope crosses one half, in fractional samples from `origin`.
std::vector<double> HalfCrossings(const std::vector<float>& env, double origin = 0) {
  std::vector<double> out;
  for (size_t i = 1; i < env.size(); ++i) {
    const double a = env[i - 1] - 0.5;
    const double b = env[i] - 0.5;
    if ((a < 0) != (b < 0)) out.push_back(origin + static_cast<double>(i - 1) + a / (a - b));
  }
  return out;
}

double SoundingSeconds(const std::vector<float>& env) {
  size_t n = 0;
  for (float v : env) n += v > 0.5F ? 1 : 0;
  return static_cast<double>(n) / kRate;
}

TEST(ToneEngine, APauseThatArrivesAfterTheCardRenderedPastTheEndKeepsTheNextElementInTime) {
  // A card that asks for 40 ms at once renders past the end of a 30 ms dit
  // before the program has queued the pause after it; the next dit must
  // still come one dit after the first ended.
  ToneEngine engine;
  engine.SetEnvelopeOnly(true);
  const Seconds dit(0.030);
  ASSERT_TRUE(engine.Push({600, dit}));
  std::vector<float> env = RenderFor(engine, 0.04, 1920);
  ASSERT_TRUE(engine.Push({32767, dit}));
  ASSERT_TRUE(engine.Push({600, dit}));
  ASSERT_TRUE(engine.Push({32767, Seconds(0.1)}));
  const std::vector<float> more = RenderFor(engine, 0.2, 1920);
  env.insert(env.end(), more.begin(), more.end());
  const std::vector<double> edges = HalfCrossings(env);
  ASSERT_EQ(edges.size(), 4U);
  for (size_t k = 1; k < edges.size(); ++k) {
    EXPECT_NEAR(edges[k] - edges[k - 1], SamplesIn(dit, kRate), 1.0) << "boundary " << k;
  }
  EXPECT_EQ(engine.LateTones(), 0U);
}

TEST(ToneEngine, ATuneAskedForAgainWhileItPlaysStartsOverInsteadOfQueueing) {
  const Music tune = ParseMusic("MB L8 T240 o2 B2>C2E-1.");
  double length = 0;
  for (const auto& t : tune.tones) length += t.seconds.count();
  ToneEngine engine;
  engine.SetEnvelopeOnly(true);
  auto push = [&](uint32_t id) {
    bool first = true;
    for (const auto& t : tune.tones) {
      ASSERT_TRUE(engine.Push(t, id, first));
      first = false;
    }
  };
  // Five refused keys, a tenth of a second apart.
  std::vector<float> env;
  for (int k = 0; k < 5; ++k) {
    push(7);
    const std::vector<float> part = RenderFor(engine, 0.1, 512);
    env.insert(env.end(), part.begin(), part.end());
  }
  const std::vector<float> rest = RenderFor(engine, 5 * length, 512);
  env.insert(env.end(), rest.begin(), rest.end());
  // What sounds is the last tune whole, after pieces of the first four: far
  // less than five tunes one after the other.
  const double sounding = SoundingSeconds(env);
  EXPECT_LT(sounding, length + 0.5);
  EXPECT_GT(sounding, 0.8 * length);
  // A different tune still follows the one that plays.
  ToneEngine other;
  other.SetEnvelopeOnly(true);
  for (uint32_t id : {7U, 8U}) {
    bool first = true;
    for (const auto& t : tune.tones) {
      ASSERT_TRUE(other.Push(t, id, first));
      first = false;
    }
  }
  EXPECT_GT(SoundingSeconds(RenderFor(other, 3 * length, 512)), 1.6 * length);
}

TEST(ToneEngine, AbandonedTonesAreCutOffWithAFallingEdgeAndNothingFollows) {
  ToneEngine engine;
  engine.SetEnvelopeOnly(true);
  ASSERT_TRUE(engine.Push({600, Seconds(1.0)}));
  ASSERT_TRUE(engine.Push({32767, Seconds(0.1)}));
  ASSERT_TRUE(engine.Push({600, Seconds(1.0)}));
  std::vector<float> env = RenderFor(engine, 0.1, 480);
  engine.Abandon();
  const std::vector<float> after = RenderFor(engine, 0.5, 480);
  // The tone falls within an edge and nothing sounds after it.
  EXPECT_LT(SoundingSeconds(after), Synthesizer::kDefaultEdgeSeconds);
  for (size_t i = 1; i < after.size(); ++i) {
    EXPECT_LE(std::abs(after[i] - after[i - 1]), 0.01F) << i;  // smoothly, no click
  }
  EXPECT_EQ(after.back(), 0.0F);
  EXPECT_LE(engine.SamplesAhead(), 0.0);
}

TEST(ToneEngine, TonesDroppedForANewStreamLeaveNoEdgeToStartItWith) {
  // A stream replaced in the middle of a tone: the new one must open on
  // silence, or the rest of the falling edge is heard after the stall as a
  // short tone of its own. The queue after it starts on time.
  ToneEngine engine;
  engine.SetEnvelopeOnly(true);
  ASSERT_TRUE(engine.Push({600, Seconds(1.0)}));
  RenderFor(engine, 0.1, 480);
  engine.Abandon(/*silently=*/true);
  ASSERT_TRUE(engine.Push({32767, Seconds(0.06)}));
  ASSERT_TRUE(engine.Push({600, Seconds(0.06)}));
  const std::vector<float> after = RenderFor(engine, 0.3, 480);
  for (size_t i = 0; i < 240; ++i) ASSERT_EQ(after[i], 0.0F) << i;
  const std::vector<double> edges = HalfCrossings(after);
  ASSERT_EQ(edges.size(), 2U);
  EXPECT_NEAR(edges[1] - edges[0], 0.06 * kRate, 1.0);
}

}  // namespace
}  // namespace keylark
