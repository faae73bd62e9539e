// A practice file rendered as Morse into a sound file, for practice away from
// the terminal: the same normalisation, keying and synthesizer as the
// trainer's sending, with the folder's settings unless the command line
// gives others.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/program_state.h"
#include "platform/sound/synth.h"

namespace keylark {

struct RenderRequest {
  std::string input;   // a practice file
  std::string output;  // the sound file; its extension chooses the format
  std::optional<int> wordsPerMinute;
  std::optional<int> toneFrequency;
  std::optional<int> calibrationSeconds;
};

// The silence before the first element and after the last, in seconds.
inline constexpr Seconds kRenderLead{0.5};
inline constexpr int kRenderSampleRate = static_cast<int>(Synthesizer::kDefaultSampleRate);

// The settings a rendering keys with: the folder's MORSE.DTA (`settingsText`,
// or the defaults when there is none), and the request's values over them.
Settings RenderSettings(const std::optional<std::string>& settingsText,
                        const RenderRequest& request);

// The keying of text (internal form) as the synthesizer's segments: the lead,
// then every character as the sender keys it, then the lead again.
std::vector<ToneSegment> KeyedSegments(const std::string& text, const Settings& settings);

// What a rendering reports while it runs: the fraction done, from 0 to 1.
using RenderProgress = std::function<void(double)>;

// Renders the segments into the sound file at `output`. False, with nothing
// written, when `stopped` answers true before the end.
bool RenderSoundFile(const std::vector<ToneSegment>& segments, const std::string& output,
                     const RenderProgress& progress, const std::function<bool()>& stopped);

// The whole command: reads the practice file and the folder's settings,
// renders, and tells the user on `err` what went wrong or which symbols are
// not Morse. Returns the exit status: 0, 1 when it failed, 128 + N after
// signal N.
int RunRender(const RenderRequest& request, std::FILE* err);

}  // namespace keylark
