/*
 * Checks SoundReport's notices against a real AudioOutput. Each test starts the output in one
 * setting: sound turned off, a virtual card that refuses every open, a virtual card that can be
 * held silent, or a named device that does not exist. It then calls Tend around played tones and
 * compares what was shown. Eventually polls conditions that depend on the output's own thread.
 */
#include "platform/sound/sound_report.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/sound/virtual_card.h"

namespace keylark {
namespace {

// Returns false every time; given as PlayTone's last argument.
const auto kNever = [] { return false; };

template <class Condition>
bool Eventually(Condition condition) {
  // Polls every 10 ms up to 1000 times, about 10 s, then checks once more so the answer reflects
  // the final state.
  for (int i = 0; i < 1000 && !condition(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return condition();
}

// Every notice the report gives while a short tone is played and for a while
// after: what the learner would see.
std::vector<std::string> NoticesAroundATone(AudioOutput& audio, SoundReport& report) {
  std::vector<std::string> seen;
  auto tend = [&] {
    if (auto notice = report.Tend(audio)) seen.push_back(*notice);
  };
  // Tend says nothing while the output opens and keeps its start notice for later, so the test
  // waits first.
  Eventually([&] { return audio.CurrentState() != AudioOutput::State::kOpening; });
  tend();
  audio.PlayTone(600, Seconds(0.05), kNever);
  tend();
  // IsSilence counts 32767 as silence, so this adds a silent 0.2 s after the tone.
  audio.PlayTone(32767, Seconds(0.2), kNever);
  tend();
  return seen;
}

TEST(SoundReport, SoundOffOnPurposeIsNeverSoundLost) {
  AudioOutput audio;
  AudioOptions off;
  off.soundOff = true;
  audio.Start(off);
  SoundReport report;
  EXPECT_EQ(NoticesAroundATone(audio, report), std::vector<std::string>{});
}

TEST(SoundReport, ADeviceThatNeverPlayedIsNotSoundLost) {
  auto card = std::make_unique<VirtualCard>([](const float*, size_t) {});
  // The stream never opens, so it never renders and Tend never marks it as having played.
  card->RefuseOpens(true);
  AudioOutput audio;
  audio.Start(std::move(card));
  SoundReport report;
  EXPECT_EQ(NoticesAroundATone(audio, report), std::vector<std::string>{});
}

TEST(SoundReport, ADeviceThatPlayedAndStopsAnsweringIsLostThenBack) {
  auto card = std::make_unique<VirtualCard>([](const float*, size_t) {});
  // Kept so the test can hold the card after handing it to the output.
  VirtualCard& held = *card;
  AudioOutput audio;
  audio.Start(std::move(card));
  SoundReport report;
  EXPECT_EQ(NoticesAroundATone(audio, report), std::vector<std::string>{});
  // From here the card stops answering.
  held.Hold(true);
  // The caller gives up on the silent device and goes on without it.
  audio.PlayTone(600, Seconds(AudioOutput::kGiveUpSeconds + 0.5), kNever);
  // The stream had played, so one Tend call already reports the loss.
  EXPECT_EQ(report.Tend(audio), std::optional<std::string>(SoundReport::kLost));
  held.Hold(false);
  bool back = false;
  // Keeps playing short tones until a Tend returns the empty text that means sound is back; back
  // stays set because that text comes only once.
  EXPECT_TRUE(Eventually([&] {
    audio.PlayTone(600, Seconds(0.02), kNever);
    const std::optional<std::string> notice = report.Tend(audio);
    back = back || (notice && notice->empty());
    return back;
  }));
}

TEST(SoundReport, ANamedDeviceThatIsNotThereIsNamedAtOnce) {
  AudioOutput audio;
  AudioOptions named;
  named.device = "nosuch-keylark-device";
  audio.Start(named);
  SoundReport report;
  ASSERT_TRUE(Eventually([&] { return audio.CurrentState() != AudioOutput::State::kOpening; }));
  const std::optional<std::string> notice = report.Tend(audio);
  ASSERT_TRUE(notice.has_value());
  // What plays instead depends on the machine: its default device, or none.
  const std::string instead = audio.CurrentState() == AudioOutput::State::kOff
                                  ? "sound is off."
                                  : "the default device plays.";
  // The start notice: the missing name, then what plays instead.
  EXPECT_EQ(*notice, "Sound device nosuch-keylark-device not found: " + instead);
}

}  // namespace
}  // namespace keylark
