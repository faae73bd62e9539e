// Renders Morse text through the real sender and synthesizer to a WAV file and
// measures the audio: element and gap timing at the 50 % points of the
// envelope, drift over the whole text, the spectrum around the carrier, and
// the rise time of the edges.
//
//   morse_render [--wpm N] [--freq HZ] [--groups N | --chars N | --text TEXT]
//                [--seed N] [--out FILE.WAV]
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/analysis.h"
#include "bench/usage.h"
#include "core/frame.h"
#include "morse/sender.h"
#include "platform/headless/headless.h"
#include "platform/sound/synth.h"
#include "settings/setup.h"
#include "shell/main_program.h"

using namespace keylark;

namespace {

constexpr double kRate = Synthesizer::kDefaultSampleRate;

// A 44-byte header for 16-bit mono PCM, its integers written as they lie in memory, followed by
// the samples; the RIFF size is the 36 header bytes after it plus the data bytes.
void WriteWav(const std::string& path, const std::vector<float>& samples) {
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  const uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
  out.write("RIFF", 4);
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  // Format chunk: 16 bytes long, PCM (1), one channel, the rate, bytes per second at two per
  // sample, a 2-byte frame and 16 bits.
  u32(16);
  u16(1);
  u16(1);
  u32(static_cast<uint32_t>(kRate));
  u32(static_cast<uint32_t>(kRate * 2));
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(bytes);
  for (float s : samples) {
    // Clamped to [-1, 1] and scaled by 32767, so the full negative swing becomes -32767.
    const auto v = static_cast<int16_t>(std::lround(std::clamp(s, -1.0F, 1.0F) * 32767.0F));
    u16(static_cast<uint16_t>(v));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (AnswerHelp(
          argc, argv,
          "usage: morse_render [--wpm N] [--freq HZ] [--groups N | --chars N | --text TEXT]\n"
          "                    [--seed N] [--out FILE.WAV]\n"
          "Renders Morse to a WAV file and measures its timing and spectrum.\n")) {
    return 0;
  }
  int wpm = 30;
  double freq = 600;
  int groups = 60;
  int chars = 0;
  unsigned seed = 1;
  std::string text;
  std::string out;
  // Options are read in pairs; unknown keys and a last option with no value are ignored.
  for (int a = 1; a + 1 < argc; a += 2) {
    const std::string k = argv[a];
    const std::string v = argv[a + 1];
    if (k == "--wpm") wpm = std::atoi(v.c_str());
    if (k == "--freq") freq = std::atof(v.c_str());
    if (k == "--groups") groups = std::atoi(v.c_str());
    if (k == "--chars") chars = std::atoi(v.c_str());
    if (k == "--seed") seed = static_cast<unsigned>(std::atoi(v.c_str()));
    if (k == "--text") text = v;
    if (k == "--out") out = v;
  }
  std::mt19937 rng(seed);
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  if (text.empty()) {
    // Every sixth character is a space, so 60 groups give 360 characters: five random letters and
    // a space, sixty times.
    const int total = chars > 0 ? chars : groups * 6;
    for (int n = 0; n < total; ++n) {
      text += (n % 6 == 5) ? ' ' : letters[rng() % letters.size()];
    }
  }

  // The tones come from the real sender.
  HeadlessPlatform pc;
  ProgramState st(pc);
  BuildTables(st);
  std::string scheme = "COL";
  ApplyColourScheme(st, scheme);
  st.Settings.WordsPerMinute = wpm;
  st.Settings.ToneFrequency = static_cast<int>(freq);
  RecomputeTiming(st);
  SendMode mode = SendMode::GroupSend;
  SendMorseText(st, text, mode);

  // The 0.1 s lead segment comes before the sender's tones; the timeline starts after it, counted
  // as key-up.
  std::vector<ToneSegment> segments{{32767, Seconds(0.1)}};
  std::vector<double> ideal;  // key changes, in samples
  double t = 0.1 * kRate;
  bool down = false;
  // Each change between tone and silence is logged at its sample, so tone, gap, tone gives three
  // entries.
  for (const auto& e : pc.Tones()) {
    const Seconds seconds = Ticks(e.ticks);
    const bool tone = !IsSilence(e.frequency);
    if (tone != down) ideal.push_back(t);
    down = tone;
    segments.push_back({e.frequency, seconds});
    t += SamplesIn(seconds, kRate);
  }
  // A text that ends on a tone still gets its closing edge.
  if (down) ideal.push_back(t);
  const std::vector<float> samples = RenderSequence(segments, kRate);
  if (!out.empty()) WriteWav(out, samples);

  // Timing at the 50 % points.
  const std::vector<double> env = Envelope(samples);
  const std::vector<double> crossings = HalfCrossings(env, Synthesizer::kAmplitude / 2.0);
  double worst = 0;
  double last = 0;
  // Boundaries are paired in order from the start, so if the counts differ the pairs after the
  // first missing or extra crossing are misaligned.
  const size_t matched = std::min(crossings.size(), ideal.size());
  for (size_t k = 0; k < matched; ++k) {
    // A positive error means the measured 50 % point is later than ideal; `last` shows the drift
    // at the end of the text.
    const double e = crossings[k] - ideal[k];
    worst = std::max(worst, std::abs(e));
    last = e;
    if (k < 4 && std::getenv("KEYLARK_DEBUG") != nullptr) {
      std::printf("boundary %zu: ideal %.3f measured %.3f\n", k, ideal[k], crossings[k]);
    }
  }

  // Rise time of the first edge.
  size_t i10 = 0, i90 = 0;
  // The first 10 % and 90 % points of the envelope bound the first rising edge; the scan stops at
  // the first 90 % point.
  for (size_t n = 0; n < env.size(); ++n) {
    if (i10 == 0 && env[n] >= 0.1 * Synthesizer::kAmplitude) i10 = n;
    if (env[n] >= 0.9 * Synthesizer::kAmplitude) {
      i90 = n;
      break;
    }
  }
  // The edge shape is searched in steps of 1e-6 of its width for its 10 % and 90 % points; the
  // difference times the edge length gives the expected rise.
  double x10 = -0.5, x90;
  while (Synthesizer::Step(x10) < 0.1) x10 += 1e-6;
  x90 = x10;
  while (Synthesizer::Step(x90) < 0.9) x90 += 1e-6;

  // Spectrum of the whole rendering, Hann-windowed.
  size_t n2 = 1;
  while (n2 < samples.size()) n2 <<= 1;
  std::vector<std::complex<double>> spectrum(n2);
  for (size_t n = 0; n < samples.size(); ++n) {
    // Hann window over the real samples only, which lowers the leakage that the abrupt start and
    // end would cause.
    const double w = 0.5 - 0.5 * std::cos(2 * M_PI * static_cast<double>(n) /
                                          static_cast<double>(samples.size() - 1));
    spectrum[n] = samples[n] * w;
  }
  Fft(spectrum);
  const double binHz = kRate / static_cast<double>(n2);
  double peak = 0;
  // Only the first half is searched: the input is real, so the upper half mirrors it.
  for (size_t k = 0; k < n2 / 2; ++k) peak = std::max(peak, std::abs(spectrum[k]));
  double worst300 = 0, worst500 = 0;
  // The loudest bin at least 300 Hz, and at least 500 Hz, from the carrier is found; `db` reports
  // it relative to the peak, so the values are negative.
  for (size_t k = 0; k < n2 / 2; ++k) {
    const double off = std::abs(static_cast<double>(k) * binHz - freq);
    const double m = std::abs(spectrum[k]);
    if (off >= 300) worst300 = std::max(worst300, m);
    if (off >= 500) worst500 = std::max(worst500, m);
  }
  auto db = [&](double m) { return 20 * std::log10(m / peak); };

  const double dit = 1.2 / wpm;
  std::printf("text: %zu characters at %d wpm, %.0f Hz; %.1f s of audio\n", text.size(), wpm, freq,
              static_cast<double>(samples.size()) / kRate);
  std::printf("dit %.3f ms; key changes: %zu ideal, %zu measured\n",
              Seconds(Ticks(st.Settings.ElementTicks)).count() * 1000, ideal.size(),
              crossings.size());
  std::printf("timing at the 50%% points: worst error %.3f samples, last boundary %.3f samples\n",
              worst, last);
  // The measured rise is converted from samples to milliseconds and set beside the 10–90 % width
  // of the edge shape.
  std::printf("rise 10-90%%: %.2f ms measured, %.2f ms of the edge shape\n",
              static_cast<double>(i90 - i10) / kRate * 1000,
              (x90 - x10) * Synthesizer::kDefaultEdgeSeconds * 1000);
  std::printf("spectrum: %.1f dB at >= 300 Hz from the carrier, %.1f dB at >= 500 Hz\n",
              db(worst300), db(worst500));
  (void)dit;
  return 0;
}
