/*
 * Drives AudioOutput through its virtual card: one test captures every rendered buffer to check
 * that back-to-back tones leave no gap, the other stalls the sink to check that a waiting PlayTone
 * gives up.
 */
#include "screen/audio.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace keylark {
namespace {

TEST(AudioOutput, TonesReachTheCardInOrderWithoutGaps) {
  std::mutex m;
  std::vector<float> captured;
  AudioOutput audio;
  audio.OpenVirtual([&](const float* data, size_t n) {
    std::lock_guard<std::mutex> lock(m);
    captured.insert(captured.end(), data, data + n);
  });
  const auto never = [] { return false; };
  audio.PlayTone(600, 0.05, never);
  audio.PlayTone(800, 0.05, never);
  audio.PlayTone(32767, 0.1, never);
  // Close joins the card's thread, so captured is read below without the mutex.
  audio.Close();
  // Key down through both tones: after the first rising edge the level never
  // drops back to silence until the falling edge of the second.
  size_t first = 0;
  while (first < captured.size() && captured[first] == 0.0F) ++first;
  ASSERT_LT(first, captured.size());
  for (size_t i = first + 480; i < first + 4320; i += 40) {
    double local = 0;
    for (size_t j = i; j < i + 80; ++j) local = std::max(local, std::abs(double(captured[j])));
    EXPECT_GT(local, 0.4) << i - first;
  }
}

TEST(AudioOutput, ACardThatStopsIsGivenUpInsteadOfHangingTheProgram) {
  std::mutex m;
  std::condition_variable released;
  bool release = false;
  int calls = 0;
  AudioOutput audio;
  audio.OpenVirtual([&](const float*, size_t) {
    std::unique_lock<std::mutex> lock(m);
    // From the third buffer on, the card's thread blocks here, so the position stops moving and
    // PlayTone gives up after half a second rather than waiting five.
    if (++calls > 2) released.wait(lock, [&] { return release; });
  });
  audio.PlayTone(600, 5.0, [] { return false; });
  EXPECT_FALSE(audio.Available());
  {
    std::lock_guard<std::mutex> lock(m);
    // Released before Close, which joins the thread and would otherwise wait forever on this sink.
    release = true;
  }
  released.notify_all();
  audio.Close();
}

}  // namespace
}  // namespace keylark
