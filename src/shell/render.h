// A practice file, or a lesson of random groups, rendered as Morse into a
// sound file for practice away from the terminal: the same normalisation,
// keying and synthesizer as the trainer's sending, with the folder's settings
// unless the command line gives others. The text is read, keyed and rendered
// a piece at a time, so that memory stays the same for an hour or a day.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/program_state.h"
#include "platform/sound/synth.h"

namespace keylark {

struct RenderRequest {
  std::string input;   // a practice file, or empty for a lesson of groups
  std::string output;  // the sound file; its extension chooses the format
  std::optional<int> wordsPerMinute;
  std::optional<int> toneFrequency;
  std::optional<int> calibrationSeconds;
  std::optional<int> farnsworth;  // the overall speed, the gaps stretched to it
  std::string groups;             // the symbols of the groups, or "koch:N"
  std::optional<int> minutes;     // how long the lesson of groups runs
  std::optional<unsigned long long> seed;
  std::string answers;  // where the text of the lesson is written
};

// The order in which a learner meets the symbols, one at a time ('=' is
// [BT]); "koch:N" is its first N.
inline constexpr std::string_view kKochOrder = "KMURESNAPTLWI.JZ=FOY,VG5/Q92H38B?47C1D60X";

// The symbols (internal form) of a --groups SET, each once; empty, with the
// reason in `problem`, when the set holds none or one that is not Morse.
std::string GroupSymbols(const std::string& set, std::string& problem);

// How characters are keyed: the elements at the dit of the characters' speed
// and, with Farnsworth spacing, the gaps between characters (three units)
// and between words (seven) in a longer unit.
struct Keying {
  Ticks dit{};
  std::optional<Ticks> unit;  // Farnsworth
  double tone = 0;
};
// The keying of the settings; with `farnsworth` (at most the settings' speed,
// else nullopt with the reason in `problem`) the unit that makes a word of
// 50 dits, 31 of them within its characters, last as long as at that speed:
// unit = dit x (50 x wpm / farnsworth - 31) / 19.
std::optional<Keying> KeyingFor(const Settings& settings, std::optional<int> farnsworth,
                                std::string& problem);
// Appends the segments of one character (internal form).
void AppendKeying(char symbol, const Keying& keying, std::vector<ToneSegment>& out);

// The text a rendering sends, a piece at a time (internal form).
class RenderText {
 public:
  virtual ~RenderText() = default;
  // The next piece; false at the end.
  virtual bool Next(std::string& piece) = 0;
};

// Five-symbol groups drawn from `symbols` with the generator seeded by
// `seed`, as many as fit in `seconds` of keying (one at least).
class GroupText : public RenderText {
 public:
  GroupText(std::string symbols, unsigned long long seed, double seconds, Keying keying);
  bool Next(std::string& piece) override;

 private:
  std::string symbols_;
  std::mt19937_64 random_;
  double left_;
  Keying keying_;
  bool first_ = true;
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

// The same for a text given a piece at a time: the lead, the text keyed with
// `keying`, the lead. `frames` is the length that gives, in samples, as
// RenderedFrames counts it.
bool RenderSoundFile(RenderText& text, const Keying& keying, uint64_t frames,
                     const std::string& output, const RenderProgress& progress,
                     const std::function<bool()>& stopped);
// The samples the rendering of `text` takes, leads included.
uint64_t RenderedFrames(RenderText& text, const Keying& keying);

// The whole command: reads the practice file (or draws the groups) and the folder's settings,
// renders, and tells the user on `err` what went wrong or which symbols are
// not Morse. Returns the exit status: 0, 1 when it failed, 128 + N after
// signal N.
int RunRender(const RenderRequest& request, std::FILE* err);

}  // namespace keylark
