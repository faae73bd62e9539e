// Plays the setup demo (K four times) and a short text through the real
// output path (the audio object, its blocking and look-ahead, the streaming
// synthesizer) into a virtual sound card paced like a real one, then measures
// the 50 % points of what the card received against the ideal timing.
//
//   audio_path [--wpm N]
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "bench/analysis.h"
#include "bench/sound_platform.h"
#include "bench/usage.h"
#include "morse/sender.h"
#include "platform/headless/headless.h"
#include "platform/sound/audio.h"
#include "settings/setup.h"
#include "shell/main_program.h"

using namespace keylark;

int main(int argc, char** argv) {
  if (AnswerHelp(argc, argv,
                 "usage: audio_path [--wpm N]\n"
                 "Sends the setup demo and a text through the audio output into a virtual\n"
                 "card and checks the timing it received.\n")) {
    return 0;
  }
  int wpm = 30;
  for (int a = 1; a + 1 < argc; a += 2) {
    if (std::string(argv[a]) == "--wpm") wpm = std::atoi(argv[a + 1]);
  }
  std::mutex lock;
  std::vector<float> captured;
  AudioOutput audio;
  audio.OpenVirtual([&](const float* data, size_t n) {
    std::lock_guard<std::mutex> guard(lock);
    captured.insert(captured.end(), data, data + n);
  });
  SoundPlatform pc(audio);
  ProgramState st(pc);
  SetUpSending(st, wpm, st.Settings.CalibrationSeconds, 600);
  PlaySetupDemo(st);
  SendMode mode = SendMode::GroupSend;
  SendMorseText(st, "PARIS PARIS PARIS", mode);
  pc.PlayTone(kSilentFrequency, Ticks(5));  // let the last edge reach the card
  const uint64_t late = audio.Engine().LateTones();
  audio.Close();

  std::vector<double> ideal;
  double t = 0;
  bool down = false;
  for (const auto& e : pc.Tones()) {
    const bool tone = !IsSilence(e.frequency);
    if (tone != down) ideal.push_back(t);
    down = tone;
    t += SamplesIn(Ticks(e.ticks), Synthesizer::kDefaultSampleRate);
  }
  const std::vector<double> crossings =
      HalfCrossings(Envelope(captured), Synthesizer::kAmplitude / 2.0);
  std::printf("%zu samples captured; %zu key changes expected, %zu measured\n", captured.size(),
              ideal.size(), crossings.size());
  if (crossings.size() != ideal.size() || crossings.empty()) {
    std::printf("MISMATCH: the card did not receive the keying that was sent\n");
    return 1;
  }
  double worst = 0;
  for (size_t k = 0; k < ideal.size(); ++k) {
    const double e = (crossings[k] - crossings[0]) - (ideal[k] - ideal[0]);
    worst = std::max(worst, std::abs(e));
    if (std::getenv("KEYLARK_DEBUG") != nullptr) std::printf("%zu %.1f\n", k, e);
  }
  std::printf("worst boundary error against the ideal timeline: %.3f samples (%.4f ms)\n", worst,
              worst / Synthesizer::kDefaultSampleRate * 1000);
  // A tone handed over after the card needed it starts late by design (the
  // timeline restarts where the card is): that is a machine too busy to run
  // the sender in time, told apart from a fault in the timing (status 2).
  if (late > 0) {
    std::printf("%llu tones reached the card after their time: the machine was too busy\n",
                static_cast<unsigned long long>(late));
  }
  if (worst < 1.0) return 0;
  return late > 0 ? 2 : 1;
}
