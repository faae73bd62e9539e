#include "shell/render.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

#include "morse/alphabet.h"
#include "morse/sender.h"
#include "platform/disk/files.h"
#include "platform/platform.h"
#include "platform/platform_error.h"
#include "platform/sound/sound_file.h"
#include "platform/terminal/terminal.h"
#include "practice/practice.h"
#include "settings/setup.h"

namespace keylark {
namespace fs = std::filesystem;
namespace {

// A practice file is a page or a few; a file past this is not one, and its
// rendering would outlast any practice.
constexpr long long kLargestInput = 1 << 20;
constexpr size_t kBlockFrames = 1 << 16;
// Shorter texts are done before a bar would be seen.
constexpr double kBarFromSeconds = 60.0;

// The practice file's lines; a PlatformError names the file and what went
// wrong.
std::vector<std::string> ReadPracticeFile(const std::string& name) {
  const fs::path path(name);
  fs::path folder = path.parent_path();
  if (folder.empty()) folder = ".";
  const std::string file = path.filename().string();
  try {
    const FileSystem files(folder);
    const auto found = files.Find(file);
    struct stat info {};
    if (found && ::stat(found->c_str(), &info) == 0) {
      if (!S_ISREG(info.st_mode)) throw PlatformError(err::kPathFileAccess, "not a file");
      if (info.st_size > kLargestInput) {
        throw PlatformError(err::kPathFileAccess, "too long for a practice file");
      }
    }
    return files.ReadLines(file);
  } catch (const PlatformError& e) {
    // Named once, as the user gave it.
    throw PlatformError(e.Number(), name, e.Reason());
  }
}

std::optional<std::string> FolderSettingsText() {
  const FileSystem files(".");
  if (!files.Exists(kSettingsFileName)) return std::nullopt;
  return files.ReadAll(kSettingsFileName);
}

// A bar on one line of a terminal, redrawn in place at each whole percent.
class ProgressBar {
 public:
  ProgressBar(std::FILE* out, double audioSeconds) : out_(out), audioSeconds_(audioSeconds) {}
  void Show(double done) {
    const int percent = static_cast<int>(done * 100.0);
    if (percent == shown_) return;
    shown_ = percent;
    constexpr int kWidth = 40;
    const int filled = percent * kWidth / 100;
    const auto at = static_cast<int>(done * audioSeconds_);
    const auto all = static_cast<int>(audioSeconds_);
    std::fprintf(out_, "\r[%s%s] %3d %%  %d:%02d of %d:%02d", std::string(filled, '#').c_str(),
                 std::string(kWidth - filled, '-').c_str(), percent, at / 60, at % 60, all / 60,
                 all % 60);
    std::fflush(out_);
  }
  void Clear() {
    if (shown_ >= 0) std::fprintf(out_, "\r\033[K");
    std::fflush(out_);
  }

 private:
  std::FILE* out_;
  double audioSeconds_;
  int shown_ = -1;
};

double TotalSeconds(const std::vector<ToneSegment>& segments) {
  double seconds = 0.0;
  for (const ToneSegment& s : segments) seconds += s.seconds.count();
  return seconds;
}

// The text as it is sent, with a word on `err` for each kind of symbol that
// is not Morse (each is sent as [ERR], as the trainer sends one the learner
// lets stand).
std::string SendableText(const RenderRequest& request, std::FILE* err) {
  std::map<std::string, int> unknown;
  std::string text = NormalFormOf(PracticeTextOf(ReadPracticeFile(request.input)),
                                  [&](const std::string& g) { ++unknown[g]; });
  for (const auto& [group, count] : unknown) {
    // Control characters and the bytes of other alphabets are shown by
    // their codes, so that nothing but plain text reaches the terminal.
    std::string shown;
    for (unsigned char c : group) {
      if (c < 32 || c >= 127) {
        char code[8];
        std::snprintf(code, sizeof code, "\\x%02X", c);
        shown += code;
      } else {
        shown += static_cast<char>(c);
      }
    }
    std::fprintf(err, "keylark: %s: \"%s\" is not Morse: sent as [ERR] (%d time%s)\n",
                 request.input.c_str(), shown.c_str(), count, count == 1 ? "" : "s");
  }
  return text;
}

}  // namespace

Settings RenderSettings(const std::optional<std::string>& settingsText,
                        const RenderRequest& request) {
  Settings s = settingsText ? ParseSettings(*settingsText) : Settings{};
  if (request.wordsPerMinute) s.SetWordsPerMinute(*request.wordsPerMinute);
  if (request.toneFrequency) s.ToneFrequency = *request.toneFrequency;
  if (request.calibrationSeconds) s.SetCalibrationSeconds(*request.calibrationSeconds);
  return s;
}

std::vector<ToneSegment> KeyedSegments(const std::string& text, const Settings& settings) {
  std::vector<ToneSegment> segments{{kSilentFrequency, kRenderLead}};
  const double tone = settings.ToneFrequency;
  for (char ch : text) {
    for (const KeyingStep& step : KeyingOf(ch, Ticks(settings.ElementTicks))) {
      segments.push_back({step.KeyDown() ? tone : kSilentFrequency, step.ticks});
    }
  }
  segments.push_back({kSilentFrequency, kRenderLead});
  return segments;
}

bool RenderSoundFile(const std::vector<ToneSegment>& segments, const std::string& output,
                     const RenderProgress& progress, const std::function<bool()>& stopped) {
  SoundFileWriter writer(output, kRenderSampleRate);
  Synthesizer synth(kRenderSampleRate);
  synth.Reserve(segments.size(), false);
  for (const ToneSegment& s : segments) synth.Append(s);
  const auto total = static_cast<size_t>(std::ceil(synth.TimelineEnd()));
  std::vector<float> block(kBlockFrames);
  for (size_t done = 0; done < total;) {
    if (stopped && stopped()) return false;
    const size_t n = std::min(kBlockFrames, total - done);
    synth.Render(block.data(), n);
    writer.Write(block.data(), n);
    done += n;
    if (progress) progress(static_cast<double>(done) / static_cast<double>(total));
  }
  writer.Commit();
  return true;
}

int RunRender(const RenderRequest& request, std::FILE* err) {
  std::optional<ProgressBar> bar;
  int status = 0;
  std::string problem;
  try {
    const std::string text = SendableText(request, err);
    const Settings settings = RenderSettings(FolderSettingsText(), request);
    const std::vector<ToneSegment> segments = KeyedSegments(text, settings);
    const double seconds = TotalSeconds(segments);
    RenderProgress progress;
    if (seconds >= kBarFromSeconds && ::isatty(::fileno(err)) == 1) {
      bar.emplace(err, seconds);
      progress = [&](double done) { bar->Show(done); };
    }
    // An interrupted rendering removes its unfinished file before it ends.
    Terminal::CatchStopSignals();
    if (!RenderSoundFile(segments, request.output, progress,
                         [] { return Terminal::StopSignal() != 0; })) {
      status = 128 + Terminal::StopSignal();
    }
  } catch (const std::exception& e) {
    status = 1;
    problem = e.what();
  }
  Terminal::ReleaseStopSignals();
  if (bar) bar->Clear();
  if (!problem.empty()) std::fprintf(err, "keylark: %s\n", problem.c_str());
  return status;
}

}  // namespace keylark
