// The PC's music macro language: MB/MF, MN/ML/MS, L, T, O, <, >, N, notes A-G
// with # + -, lengths, dots and P. Parsed into tone segments for the synthesizer.
#pragma once

#include <string>
#include <vector>

#include "platform/sound/synth.h"

namespace keylark {

struct Music {
  bool background = false;
  std::vector<ToneSegment> tones;  // silence as frequency 0
};

// Unknown commands are skipped; values out of range are clamped.
Music ParseMusic(const std::string& macro);

}  // namespace keylark
