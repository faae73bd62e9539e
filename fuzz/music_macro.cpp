// The music macro language: any string parses into tones of a real frequency
// and a positive length, and the synthesizer renders them without going out
// of range.
#include <cmath>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/sound/music.h"
#include "platform/sound/synth.h"

using namespace keylark;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Music music = ParseMusic(std::string(fuzz::Bytes(data, size)));
  Synthesizer synth;
  size_t appended = 0;
  for (const ToneSegment& tone : music.tones) {
    fuzz::Check(std::isfinite(tone.frequency) && tone.frequency >= 0,
                "a tone's frequency is a real, not negative");
    fuzz::Check(std::isfinite(tone.seconds.count()) && tone.seconds > Seconds::zero(),
                "a tone lasts a real, positive time");
    if (appended++ < 16) synth.Append(tone);
  }
  std::vector<float> samples(2048);
  synth.Render(samples.data(), samples.size());
  for (const float x : samples)
    fuzz::Check(std::isfinite(x) && std::fabs(x) <= 1.0F, "samples in range");
  return 0;
}
