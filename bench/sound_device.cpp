// Measures the sound output on the machine's own sound system (or on the
// virtual card with --virtual): the delay from a key to its tone, as in Type
// and listen, with the stream running and with the stream stopped after
// silence; and a long send of random groups through the real sender, counting
// the drop-outs the sound system reports (underruns), the tones the program
// handed over too late, and the streams that had to be reopened. Record the
// output at the same time to check every element (see README: Measuring).
//
//   sound_device [--virtual] [--wpm N] [--calibration S] [--seconds N]
//                [--latency-only] [--send-only]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include "bench/sound_platform.h"
#include "bench/usage.h"
#include "morse/sender.h"

using namespace keylark;

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

// From the moment a key is handled to the 50 % point of the rising edge of
// its tone: the wait for the card to take the tone, where it put the tone,
// and what the sound system keeps buffered.
double KeyToTone(AudioOutput& audio, double dit) {
  const ToneEngine& engine = audio.Engine();
  const double rate = engine.SampleRate();
  const uint64_t before = engine.Position();
  const auto pressed = Clock::now();
  std::thread player([&] { audio.PlayTone(600, Seconds(3 * dit), [] { return false; }); });
  // The card takes the tone at the start of a buffer; the tone starts half an
  // edge into what that buffer renders.
  uint64_t position = before;
  while ((position = engine.Position()) == before && Since(pressed) < 3) {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  const double taken = Since(pressed);
  player.join();
  (void)position;
  const double start = engine.EdgeSamples() / 2.0 / rate;
  return taken + start + audio.Stats().latencySeconds;
}

}  // namespace

int main(int argc, char** argv) {
  if (AnswerHelp(argc, argv,
                 "usage: sound_device [--virtual] [--wpm N] [--calibration S] [--seconds N]\n"
                 "                    [--latency-only] [--send-only]\n"
                 "Measures key-to-tone delay and a long send on the default sound output\n"
                 "(KEYLARK_AUDIO_DEVICE chooses another), or on a virtual card.\n")) {
    return 0;
  }
  bool onVirtual = false;
  bool latency = true;
  bool send = true;
  int wpm = 40;
  int calibration = 180;
  double seconds = 300;
  int status = 0;
  for (int a = 1; a < argc; ++a) {
    const std::string k = argv[a];
    const char* v = a + 1 < argc ? argv[a + 1] : "0";
    if (k == "--virtual") onVirtual = true;
    if (k == "--latency-only") send = false;
    if (k == "--send-only") latency = false;
    if (k == "--wpm") wpm = std::atoi(v);
    if (k == "--calibration") calibration = std::atoi(v);
    if (k == "--seconds") seconds = std::atof(v);
  }
  AudioOutput audio;
  if (onVirtual) {
    audio.OpenVirtual([](const float*, size_t) {});
  } else {
    audio.Start(AudioOptionsFromEnvironment());
  }
  const auto opened = Clock::now();
  while (audio.CurrentState() == AudioOutput::State::kOpening && Since(opened) < 5) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::printf("sound: %s after %.1f ms%s%s\n", audio.Available() ? "open" : "off",
              Since(opened) * 1000, audio.Available() ? "" : ": ", audio.Problem().c_str());
  if (!audio.Available()) return 1;
  // As in the program, where the title screen waits for a key: the stream
  // runs before the first tone (a new stream may wait a while for a device
  // that wakes from suspension).
  const uint64_t first = audio.Position();
  while (audio.Position() < first + 24000 && Since(opened) < 5) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::printf("latency the sound system reports: %.1f ms\n", audio.Stats().latencySeconds * 1000);

  const double dit = 1.2 / wpm;
  if (latency) {
    // Keys typed while the stream runs, then keys after a pause long enough
    // for the stream to stop.
    double worstRunning = 0, sumRunning = 0, worstStopped = 0, sumStopped = 0;
    constexpr int kKeys = 10;
    for (int k = 0; k < kKeys; ++k) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      const double l = KeyToTone(audio, dit);
      worstRunning = std::max(worstRunning, l);
      sumRunning += l;
    }
    for (int k = 0; k < kKeys; ++k) {
      while (audio.Streaming()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      const double l = KeyToTone(audio, dit);
      worstStopped = std::max(worstStopped, l);
      sumStopped += l;
    }
    std::printf("key to tone, stream running: mean %.1f ms, worst %.1f ms\n",
                sumRunning / kKeys * 1000, worstRunning * 1000);
    std::printf("key to tone, stream stopped after silence: mean %.1f ms, worst %.1f ms\n",
                sumStopped / kKeys * 1000, worstStopped * 1000);
  }

  if (send) {
    SoundPlatform pc(audio);
    ProgramState st(pc);
    SetUpSending(st, wpm, calibration, 600);
    std::mt19937 rng(1);
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const auto began = Clock::now();
    const auto before = audio.Stats();
    const uint64_t lateBefore = audio.Engine().LateTones();
    long groups = 0;
    std::string sent;
    while (Since(began) < seconds) {
      std::string text;
      for (int g = 0; g < 10; ++g, ++groups) {
        for (int n = 0; n < 5; ++n) text += letters[rng() % letters.size()];
        text += ' ';
      }
      SendMode mode = SendMode::GroupSend;
      SendMorseText(st, text, mode);
      pc.ClearTones();
      sent += text;
    }
    // Closing drops what the sound system still holds: let it all be heard,
    // so that a recording ends on whole elements.
    pc.PlayTone(kSilentFrequency, Seconds(audio.Stats().latencySeconds + 0.3));
    const auto after = audio.Stats();
    std::printf("sent %ld groups at %d wpm (calibration %d) in %.0f s\n", groups, wpm, calibration,
                Since(began));
    std::printf("latency during the send: %.1f ms\n", after.latencySeconds * 1000);
    std::printf("sent text: %s\n", sent.c_str());
    const uint64_t underruns = after.underruns - before.underruns;
    const uint64_t late = audio.Engine().LateTones() - lateBefore;
    std::printf("underruns reported: %llu; tones handed over late: %llu; streams reopened: %d\n",
                static_cast<unsigned long long>(underruns), static_cast<unsigned long long>(late),
                after.reopens - before.reopens);
    // Status 2: something was heard other than as sent, which a machine far
    // too busy can also cause.
    if (underruns != 0 || late != 0 || after.reopens != before.reopens) status = 2;
  }
  audio.Close();
  return status;
}
