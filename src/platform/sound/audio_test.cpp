#include "platform/sound/audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "bench/analysis.h"
#include "platform/sound/virtual_card.h"

namespace keylark {
namespace {

constexpr double kRate = Synthesizer::kDefaultSampleRate;
const auto kNever = [] { return false; };

// What a virtual card received, and the card itself for putting in faults.
class Recorder {
 public:
  // `buffer`: seconds a server holds before the card plays them.
  explicit Recorder(double buffer = 0.0, double reported = -1) {
    auto card = std::make_unique<VirtualCard>([this](const float* data, size_t n) {
      std::lock_guard<std::mutex> lock(mutex_);
      samples_.insert(samples_.end(), data, data + n);
    });
    card->SetBuffer(buffer, reported);
    card_ = card.get();
    // A device gone for good is given up sooner than in a real run.
    audio_.SetPatience(4.0);
    audio_.Start(std::move(card));
  }
  AudioOutput& Audio() { return audio_; }
  VirtualCard& Card() { return *card_; }
  std::vector<float> Samples() {
    std::lock_guard<std::mutex> lock(mutex_);
    return samples_;
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    samples_.clear();
  }
  // Waits (a few seconds at most) until the condition holds.
  template <class Condition>
  static bool Eventually(Condition condition) {
    for (int i = 0; i < 1000 && !condition(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
  }

 private:
  std::mutex mutex_;
  std::vector<float> samples_;
  VirtualCard* card_ = nullptr;  // owned by the audio output
  AudioOutput audio_;
};

// Key-down and key-up times (50 % points) of what the card received.
std::vector<double> KeyChanges(const std::vector<float>& samples) {
  return HalfCrossings(Envelope(samples), Synthesizer::kAmplitude / 2.0);
}

// Plays dits of `dit` seconds with pauses of the same length between them.
void PlayDits(AudioOutput& audio, int count, double dit) {
  for (int k = 0; k < count; ++k) {
    audio.PlayTone(600, Seconds(dit), kNever);
    audio.PlayTone(32767, Seconds(dit), kNever);
  }
  audio.PlayTone(32767, Seconds(0.1), kNever);
}

void ExpectEvenDits(const std::vector<double>& changes, size_t count, double dit) {
  std::string all;
  for (double c : changes) all += std::to_string(c) + " ";
  ASSERT_EQ(changes.size(), 2 * count) << all;
  for (size_t k = 1; k < changes.size(); ++k) {
    EXPECT_NEAR(changes[k] - changes[k - 1], dit * kRate, 1.0) << "boundary " << k;
  }
}

TEST(AudioOutput, TonesReachTheCardInOrderWithoutGaps) {
  std::mutex m;
  std::vector<float> captured;
  AudioOutput audio;
  audio.OpenVirtual([&](const float* data, size_t n) {
    std::lock_guard<std::mutex> lock(m);
    captured.insert(captured.end(), data, data + n);
  });
  const auto never = [] { return false; };
  audio.PlayTone(600, Seconds(0.05), never);
  audio.PlayTone(800, Seconds(0.05), never);
  audio.PlayTone(32767, Seconds(0.1), never);
  audio.Close();
  // Key down through both tones: after the first rising edge the level never
  // drops back to silence until the falling edge of the second.
  size_t first = 0;
  while (first < captured.size() && captured[first] == 0.0F) ++first;
  ASSERT_LT(first + 4320, captured.size());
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
  audio.SetPatience(3.0);
  audio.OpenVirtual([&](const float*, size_t) {
    std::unique_lock<std::mutex> lock(m);
    if (++calls > 2) released.wait(lock, [&] { return release; });
  });
  audio.PlayTone(600, Seconds(5.0), [] { return false; });
  EXPECT_FALSE(audio.Available());
  {
    std::lock_guard<std::mutex> lock(m);
    release = true;
  }
  released.notify_all();
  audio.Close();
}

// Marks and spaces of what was heard, in dits.
std::vector<double> Lengths(const std::vector<double>& changes, double dit) {
  std::vector<double> out;
  for (size_t k = 1; k < changes.size(); ++k) out.push_back((changes[k] - changes[k - 1]) / dit);
  return out;
}

TEST(AudioOutput, AStallInTheMiddleOfASymbolGivesThatSymbolAgainWhole) {
  // A server that holds 0.3 s and then stops taking samples for a while: the
  // listener hears the symbol it was in cut off. Longer than the program
  // once waited for a silent device, too: nothing due meanwhile is dropped.
  // And a server that reports only part of what it holds (the rest waits in
  // the device) must not make a cut symbol count as heard.
  struct Case {
    double stall;
    double reported;
  };
  for (const Case c : {Case{1.0, 0.3}, Case{3.0, 0.3}, Case{1.0, 0.1}}) {
    const double stall = c.stall;
    Recorder r(0.3, c.reported);
    ASSERT_TRUE(Recorder::Eventually([&] { return r.Audio().Streaming(); }));
    const double dit = 0.02;
    const int count = 8;
    // The letter O: three dahs, each followed by a dit of silence, then the
    // two dits that end a symbol.
    const std::vector<ToneSegment> o = {{600, Seconds(3 * dit)},  {32767, Seconds(dit)},
                                        {600, Seconds(3 * dit)},  {32767, Seconds(dit)},
                                        {600, Seconds(3 * dit)},  {32767, Seconds(dit)},
                                        {32767, Seconds(2 * dit)}};
    std::thread hold([&] {
      // Into the second element of the second symbol, as heard.
      Recorder::Eventually([&] {
        const std::vector<float> heard = r.Samples();
        const auto first =
            std::find_if(heard.begin(), heard.end(), [](float x) { return std::abs(x) > 0.01F; });
        return heard.end() - first > static_cast<long>((15 + 5.5) * dit * kRate);
      });
      r.Card().Hold(true);
      std::this_thread::sleep_for(Seconds(stall));
      r.Card().Hold(false);
    });
    for (int k = 0; k < count; ++k) r.Audio().PlayGroup(o, kNever);
    r.Audio().WaitHeard(kNever);
    // What the card holds beyond what it reports is heard after that.
    std::this_thread::sleep_for(Seconds(0.3 - c.reported));
    hold.join();
    EXPECT_FALSE(r.Audio().Lost());
    // Read back: a whole symbol is three dahs of exactly three dits, a dit
    // apart; symbols are further apart. The one cut off is heard in part,
    // and then again whole.
    const std::vector<double> len = Lengths(KeyChanges(r.Samples()), dit * kRate);
    auto exactly = [&](double value, double dits) {
      return std::abs(value - dits) * dit * kRate <= 1.0;
    };
    std::string heard;
    for (size_t k = 0; k < len.size(); k += 2) {
      heard += exactly(len[k], 3) ? '-' : '?';
      if (k + 1 == len.size()) break;
      if (len[k + 1] >= 2) {
        heard += ' ';
      } else if (!exactly(len[k + 1], 1)) {
        heard += ',';
      }
    }
    std::istringstream symbols(heard);
    int whole = 0;
    int cut = 0;
    for (std::string symbol; symbols >> symbol;) ++(symbol == "---" ? whole : cut);
    std::string dits;  // what was heard, for a failure to show
    for (double v : len) dits += std::to_string(v).substr(0, 6) + " ";
    EXPECT_LE(cut, 1) << "stall " << stall << " s, reported " << c.reported << " s: " << heard
                      << "\n"
                      << dits;
    EXPECT_EQ(whole, count) << "stall " << stall << " s, reported " << c.reported
                            << " s: " << heard;
    EXPECT_EQ(r.Audio().Stats().reopens, 1);
  }
}

TEST(AudioOutput, AStreamThatNeverAnswersAgainIsReopenedAndSoundComesBack) {
  Recorder r;
  ASSERT_TRUE(Recorder::Eventually([&] { return r.Audio().Streaming(); }));
  r.Card().KillOpenStreams();
  // The program waits for the dead stream no longer than it takes to open a
  // new one, and the tone is heard there.
  r.Audio().PlayTone(600, Seconds(0.2), kNever);
  r.Audio().WaitHeard(kNever);
  EXPECT_FALSE(r.Audio().Lost());
  EXPECT_EQ(r.Card().Opens(), 2);
  EXPECT_EQ(KeyChanges(r.Samples()).size(), 2U);
  r.Clear();
  const double dit = 0.04;
  PlayDits(r.Audio(), 5, dit);
  EXPECT_EQ(r.Audio().Stats().reopens, 1);
  ExpectEvenDits(KeyChanges(r.Samples()), 5, dit);
}

TEST(AudioOutput, SoundComesBackAfterAStallThatBeganWhileTheStreamWasStopped) {
  Recorder r;
  r.Audio().PlayTone(600, Seconds(0.05), kNever);
  ASSERT_TRUE(Recorder::Eventually([&] { return r.Audio().Stats().stops == 1; }));
  // The device stops answering while the program waits for a key; a tone
  // asked for then waits in vain, and the program goes on without it.
  r.Card().Hold(true);
  r.Audio().PlayTone(600, Seconds(0.05), kNever);
  r.Audio().PlayTone(32767, Seconds(3.0), kNever);
  EXPECT_TRUE(r.Audio().Lost());
  r.Card().Hold(false);
  // A program that sends on in silence finds the device again.
  ASSERT_TRUE(Recorder::Eventually([&] {
    r.Audio().PlayTone(32767, Seconds(0.01), kNever);
    return !r.Audio().Lost();
  }));
  r.Clear();
  PlayDits(r.Audio(), 3, 0.04);
  ExpectEvenDits(KeyChanges(r.Samples()), 3, 0.04);
}

TEST(AudioOutput, TheStreamStopsAfterSilenceAndStartsAgainWithTheFirstToneWhole) {
  Recorder r;
  r.Audio().PlayTone(600, Seconds(0.05), kNever);
  r.Audio().PlayTone(32767, Seconds(0.05), kNever);
  // A program waiting for a key keeps no stream running.
  ASSERT_TRUE(Recorder::Eventually([&] { return r.Audio().Stats().stops == 1; }));
  EXPECT_FALSE(r.Card().Running());
  EXPECT_FALSE(r.Audio().Streaming());
  EXPECT_GE(r.Audio().Stats().stops, 1);
  r.Clear();
  // The next tones start the stream again, the first one with its rising
  // edge whole and every boundary where the timing puts it.
  const double lengths[] = {0.06, 0.03, 0.09};
  r.Audio().PlayTone(600, Seconds(lengths[0]), kNever);
  r.Audio().PlayTone(32767, Seconds(lengths[1]), kNever);
  r.Audio().PlayTone(600, Seconds(lengths[2]), kNever);
  r.Audio().PlayTone(32767, Seconds(0.1), kNever);
  EXPECT_TRUE(r.Card().Running());
  EXPECT_GE(r.Audio().Stats().starts, 1);
  const std::vector<float> samples = r.Samples();
  const std::vector<double> changes = KeyChanges(samples);
  ASSERT_EQ(changes.size(), 4U);
  for (size_t k = 1; k < changes.size(); ++k) {
    EXPECT_NEAR(changes[k] - changes[k - 1], lengths[k - 1] * kRate, 1.0) << "boundary " << k;
  }
  size_t first = 0;
  while (first < samples.size() && samples[first] == 0.0F) ++first;
  EXPECT_NEAR(changes[0] - static_cast<double>(first),
              Synthesizer::kDefaultEdgeSeconds * kRate / 2.0, 2.0);
  EXPECT_EQ(r.Card().Opens(), 1);
}

TEST(AudioOutput, ADeviceThatWillNotOpenIsTriedAgainUntilItPlays) {
  Recorder r;
  ASSERT_TRUE(Recorder::Eventually([&] { return r.Audio().Streaming(); }));
  // The device goes away with a short tone queued, shorter than the program
  // ever waits for.
  r.Card().RefuseOpens(true);
  r.Card().KillOpenStreams();
  r.Audio().PlayTone(600, Seconds(0.05), kNever);
  ASSERT_TRUE(Recorder::Eventually([&] { return !r.Audio().Available(); }));
  EXPECT_TRUE(r.Audio().Lost());
  EXPECT_FALSE(r.Audio().Problem().empty());
  r.Audio().PlayTone(600, Seconds(0.05), kNever);  // in silence, without waiting for the device
  r.Audio().Queue({{800, Seconds(0.1)}});
  // It comes back, and plays what comes now, not what was queued then.
  r.Card().RefuseOpens(false);
  ASSERT_TRUE(Recorder::Eventually([&] { return r.Audio().Available(); }));
  r.Clear();
  PlayDits(r.Audio(), 3, 0.04);
  ExpectEvenDits(KeyChanges(r.Samples()), 3, 0.04);
}

TEST(AudioOutput, ADeviceThatNeverAnswersHoldsUpNeitherTonesNorTheEnd) {
  auto card = std::make_unique<VirtualCard>([](const float*, size_t) {});
  VirtualCard& device = *card;
  device.HoldOpens(true);
  auto audio = std::make_unique<AudioOutput>();
  audio->Start(std::move(card));
  audio->PlayTone(600, Seconds(0.1), kNever);
  EXPECT_TRUE(audio->Lost());
  audio->PlayTone(600, Seconds(0.1), kNever);
  audio->Close();
  audio.reset();
  // The worker, still in the device, finishes once the device answers.
  device.HoldOpens(false);
}

TEST(AudioOutput, AMachineWithNoSoundServerAndNoAlsaDeviceStartsWithSoundOff) {
  // No server to reach, and an ALSA configuration without a single device:
  // the sound libraries must neither abort nor hang the program.
  const auto empty = std::filesystem::temp_directory_path() / "keylark-empty-alsa.conf";
  std::ofstream(empty).close();
  ::setenv("PULSE_SERVER", "/nonexistent", 1);
  ::setenv("ALSA_CONFIG_PATH", empty.c_str(), 1);
  AudioOutput audio;
  audio.Start(AudioOptions{});
  ASSERT_TRUE(
      Recorder::Eventually([&] { return audio.CurrentState() != AudioOutput::State::kOpening; }));
  EXPECT_EQ(audio.CurrentState(), AudioOutput::State::kOff);
  EXPECT_NE(audio.Problem().find("ALSA"), std::string::npos) << audio.Problem();
  audio.PlayTone(600, Seconds(0.02), kNever);
  audio.Close();
  std::filesystem::remove(empty);
}

TEST(AudioOutput, TheEnvironmentChoosesTheDeviceOrNoSound) {
  struct Case {
    const char* value;  // nullptr: unset
    std::string device;
    bool off;
  };
  const Case cases[] = {
      {nullptr, "", false}, {"", "", false}, {"none", "", true}, {"rec", "rec", false}};
  for (const Case& c : cases) {
    if (c.value == nullptr) {
      ::unsetenv("KEYLARK_AUDIO_DEVICE");
    } else {
      ::setenv("KEYLARK_AUDIO_DEVICE", c.value, 1);
    }
    const AudioOptions o = AudioOptionsFromEnvironment();
    EXPECT_EQ(o.device, c.device) << (c.value ? c.value : "unset");
    EXPECT_EQ(o.soundOff, c.off) << (c.value ? c.value : "unset");
  }
  ::unsetenv("KEYLARK_AUDIO_DEVICE");
  AudioOutput off;
  off.Start(AudioOptions{"", true});
  EXPECT_EQ(off.CurrentState(), AudioOutput::State::kOff);
  EXPECT_TRUE(off.Problem().empty());
}

}  // namespace
}  // namespace keylark
