#include "shell/render.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>

#include "morse/alphabet.h"
#include "morse/sender.h"
#include "platform/disk/files.h"
#include "platform/disk/leftovers.h"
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

// The practice file, found as the trainer finds its files; a PlatformError
// names the file and what went wrong.
fs::path FindPracticeFile(const std::string& name) {
  const fs::path path(name);
  fs::path folder = path.parent_path();
  if (folder.empty()) folder = ".";
  const std::string file = path.filename().string();
  try {
    const FileSystem files(folder);
    const auto found = files.Find(file);
    if (!found) files.ReadAll(file);  // says why, as for every other file
    struct stat info {};
    if (::stat(found->c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
      throw PlatformError(err::kPathFileAccess, "not a file");
    }
    if (info.st_size > kLargestInput) {
      throw PlatformError(err::kPathFileAccess, "too long for a practice file");
    }
    if (::access(found->c_str(), R_OK) != 0) files.ReadAll(file);
    return *found;
  } catch (const PlatformError& e) {
    // Named once, as the user gave it.
    throw PlatformError(e.Number(), name, e.Reason());
  }
}

// A practice file read a piece at a time, each piece in the internal form.
// Lines are joined by a blank, as the trainer joins them; a piece ends at a
// blank no bracket can reach across, so that it converts as the whole would.
class FileText : public RenderText {
 public:
  FileText(const fs::path& path, std::function<void(const std::string&)> unknown)
      : in_(path, std::ios::binary), unknown_(std::move(unknown)) {}
  bool Next(std::string& piece) override {
    while (!ended_) {
      const size_t at = SafeEnd();
      if (at != std::string::npos) {
        piece = NormalFormOf(waiting_.substr(0, at), unknown_);
        waiting_.erase(0, at);
        return true;
      }
      Read();
    }
    if (waiting_.empty()) return false;
    piece = NormalFormOf(waiting_, unknown_);
    waiting_.clear();
    return true;
  }

 private:
  // The last blank with no '[' among the five characters before it.
  size_t SafeEnd() const {
    constexpr size_t kPiece = 1 << 12;
    if (waiting_.size() < kPiece) return std::string::npos;
    for (size_t p = waiting_.size() - 1; p > 5; --p) {
      if (waiting_[p] == ' ' && waiting_.substr(p - 5, 5).find('[') == std::string::npos) return p;
    }
    return std::string::npos;
  }
  // Line ends become blanks, but one that ends the file does not.
  void Read() {
    char chunk[1 << 14];
    in_.read(chunk, sizeof chunk);
    const auto got = static_cast<size_t>(in_.gcount());
    if (got == 0) {
      ended_ = true;
      return;
    }
    for (size_t i = 0; i < got; ++i) {
      const char c = chunk[i];
      if (c == '\n' && afterReturn_) {
        afterReturn_ = false;
        continue;
      }
      afterReturn_ = c == '\r';
      if (blankOwed_) waiting_.push_back(' ');
      blankOwed_ = c == '\r' || c == '\n';
      if (!blankOwed_) waiting_.push_back(c);
    }
  }
  std::ifstream in_;
  std::function<void(const std::string&)> unknown_;
  std::string waiting_;
  bool ended_ = false;
  bool afterReturn_ = false;
  bool blankOwed_ = false;
};

// Bytes no text holds: a NUL among the first few thousand, or more control
// characters there than a text's tabs and page breaks.
bool LooksBinary(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  char head[4096];
  in.read(head, sizeof head);
  const auto got = static_cast<size_t>(in.gcount());
  size_t control = 0;
  for (size_t i = 0; i < got; ++i) {
    const auto c = static_cast<unsigned char>(head[i]);
    if (c == 0) return true;
    if (c < 32 && c != '\r' && c != '\n' && c != '\t' && c != '\f' && c != 0x1A) ++control;
  }
  return got >= 256 && control * 10 > got;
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

// Every kind of symbol that is not Morse, with a word on `err` for each
// (each is sent as [ERR], as the trainer sends one the learner lets stand).
void TellUnknown(const std::string& input, const std::map<std::string, int>& unknown,
                 std::FILE* err) {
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
                 input.c_str(), shown.c_str(), count, count == 1 ? "" : "s");
  }
}

double SecondsOf(char symbol, const Keying& keying) {
  std::vector<ToneSegment> segments;
  AppendKeying(symbol, keying, segments);
  double seconds = 0;
  for (const ToneSegment& s : segments) seconds += s.seconds.count();
  return seconds;
}

// A text file written whole, beside its place and renamed over it, with the
// rights of the file it replaces.
void WriteTextFile(const std::string& name, const std::string& text) {
  const fs::path target = fs::exists(name) ? fs::canonical(name) : fs::path(name);
  std::string pattern = target.string() + ".XXXXXX.tmp~";
  const int fd = ::mkostemps(pattern.data(), 5, O_CLOEXEC);
  auto fail = [&](const std::string& why) {
    if (fd >= 0) {
      ::close(fd);
      ::unlink(pattern.c_str());
    }
    throw PlatformError(err::kPathFileAccess, name + ": " + why);
  };
  if (fd < 0) fail(std::strerror(errno));
  struct stat old {};
  mode_t mode = 0644;
  if (::stat(target.c_str(), &old) == 0) {
    mode = old.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  if (::fchmod(fd, mode) != 0) fail(std::strerror(errno));
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) fail(std::strerror(errno));
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    ::unlink(pattern.c_str());
    throw PlatformError(err::kPathFileAccess, name + ": " + std::strerror(errno));
  }
  if (::rename(pattern.c_str(), target.c_str()) != 0) {
    ::unlink(pattern.c_str());
    throw PlatformError(err::kPathFileAccess, name + ": " + std::strerror(errno));
  }
}

// The text of a lesson as the learner checks a copy against it: the groups
// in the bracket form, ten to a line.
std::string AnswerSheet(RenderText& text) {
  std::string sheet;
  std::string piece;
  int onLine = 0;
  while (text.Next(piece)) {
    const std::string group = DisplayFormOf(piece.substr(piece.find_first_not_of(' ')));
    sheet += (onLine == 0 ? "" : " ") + group;
    if (++onLine == 10) {
      sheet += "\n";
      onLine = 0;
    }
  }
  if (onLine != 0) sheet += "\n";
  return sheet;
}

// The text the request asks for, from its first piece.
std::unique_ptr<RenderText> TextOf(const RenderRequest& request, const Keying& keying,
                                   const std::string& symbols, unsigned long long seed,
                                   std::function<void(const std::string&)> unknown) {
  if (request.input.empty()) {
    return std::make_unique<GroupText>(symbols, seed, *request.minutes * 60.0, keying);
  }
  return std::make_unique<FileText>(FindPracticeFile(request.input), std::move(unknown));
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

std::string GroupSymbols(const std::string& set, std::string& problem) {
  std::string symbols;
  if (set.rfind("koch:", 0) == 0) {
    const std::string count = set.substr(5);
    const bool digits = !count.empty() && count.size() <= 2 &&
                        count.find_first_not_of("0123456789") == std::string::npos;
    const int n = digits ? std::stoi(count) : 0;
    if (n < 2 || n > static_cast<int>(kKochOrder.size())) {
      problem = "--groups koch:N wants N from 2 to " + std::to_string(kKochOrder.size()) +
                ", not '" + count + "'";
      return "";
    }
    return std::string(kKochOrder.substr(0, static_cast<size_t>(n)));
  }
  std::string unknown;
  const std::string normal = NormalFormOf(set, [&](const std::string& g) {
    if (unknown.empty()) unknown = g;
  });
  if (!unknown.empty()) {
    problem = "--groups: '" + unknown + "' is not a Morse symbol";
    return "";
  }
  for (char c : normal) {
    if (c != ' ' && symbols.find(c) == std::string::npos) symbols.push_back(c);
  }
  if (symbols.empty()) problem = "--groups wants the symbols to draw from, or koch:N";
  return symbols;
}

std::optional<Keying> KeyingFor(const Settings& settings, std::optional<int> farnsworth,
                                std::string& problem) {
  Keying k;
  k.dit = Ticks(settings.ElementTicks);
  k.tone = settings.ToneFrequency;
  if (!farnsworth) return k;
  if (*farnsworth > settings.WordsPerMinute) {
    problem = "--farnsworth " + std::to_string(*farnsworth) +
              " is faster than the characters' own speed of " +
              std::to_string(settings.WordsPerMinute) + " words per minute (--wpm)";
    return std::nullopt;
  }
  const double ratio = 50.0 * settings.WordsPerMinute / *farnsworth;
  // A calibration that makes the trainer's own word shorter than 50 dits
  // could ask for gaps shorter than a dit: the gaps never shrink.
  k.unit = std::max(k.dit, k.dit * ((ratio - 31.0) / 19.0));
  return k;
}

void AppendKeying(char symbol, const Keying& keying, std::vector<ToneSegment>& out) {
  if (keying.unit && symbol == ' ') {
    // The three units after the character before, and four more.
    out.push_back({kSilentFrequency, 4.0 * *keying.unit});
    return;
  }
  for (const KeyingStep& step : KeyingOf(symbol, keying.dit)) {
    Ticks ticks = step.ticks;
    // The element's own gap stays a dit; the rest makes three units.
    if (keying.unit && step.kind == KeyingKind::SymbolGap) ticks = 3.0 * *keying.unit - keying.dit;
    out.push_back({step.KeyDown() ? keying.tone : kSilentFrequency, ticks});
  }
}

GroupText::GroupText(std::string symbols, unsigned long long seed, double seconds, Keying keying)
    : symbols_(std::move(symbols)), random_(seed), left_(seconds), keying_(keying) {}

bool GroupText::Next(std::string& piece) {
  constexpr int kGroupLength = 5;
  std::uniform_int_distribution<size_t> pick(0, symbols_.size() - 1);
  std::string group;
  for (int k = 0; k < kGroupLength; ++k) group.push_back(symbols_[pick(random_)]);
  piece = first_ ? group : " " + group;
  double seconds = 0;
  for (char c : piece) seconds += SecondsOf(c, keying_);
  if (!first_ && seconds > left_) return false;
  first_ = false;
  left_ -= seconds;
  return true;
}

uint64_t RenderedFrames(RenderText& text, const Keying& keying) {
  // Summed in samples as the synthesizer sums its timeline, so that the
  // count is the one the rendering reaches.
  double end = SamplesIn(kRenderLead, kRenderSampleRate);
  std::vector<ToneSegment> segments;
  std::string piece;
  while (text.Next(piece)) {
    for (char c : piece) {
      segments.clear();
      AppendKeying(c, keying, segments);
      for (const ToneSegment& s : segments) end += SamplesIn(s.seconds, kRenderSampleRate);
    }
  }
  end += SamplesIn(kRenderLead, kRenderSampleRate);
  return static_cast<uint64_t>(std::ceil(end));
}

namespace {

// Keys the text into the synthesizer as far as the samples about to be
// rendered need it, and no further.
class Keyer {
 public:
  Keyer(RenderText& text, const Keying& keying, Synthesizer& synth)
      : text_(text), keying_(keying), synth_(synth) {
    synth_.Append({kSilentFrequency, kRenderLead});
  }
  void KeyUntil(double sample) {
    while (!ended_ && synth_.TimelineEnd() < sample) {
      if (at_ == piece_.size()) {
        at_ = 0;
        if (!text_.Next(piece_)) {
          piece_.clear();
          ended_ = true;
          synth_.Append({kSilentFrequency, kRenderLead});
          return;
        }
        continue;
      }
      segments_.clear();
      AppendKeying(piece_[at_++], keying_, segments_);
      for (const ToneSegment& s : segments_) synth_.Append(s);
    }
  }

 private:
  RenderText& text_;
  const Keying& keying_;
  Synthesizer& synth_;
  std::string piece_;
  size_t at_ = 0;
  bool ended_ = false;
  std::vector<ToneSegment> segments_;
};

}  // namespace

bool RenderSoundFile(RenderText& text, const Keying& keying, uint64_t frames,
                     const std::string& output, const RenderProgress& progress,
                     const std::function<bool()>& stopped) {
  SoundFileWriter writer(output, kRenderSampleRate, frames);
  Synthesizer synth(kRenderSampleRate);
  Keyer keyer(text, keying, synth);
  std::vector<float> block(kBlockFrames);
  for (uint64_t done = 0; done < frames;) {
    if (stopped && stopped()) return false;
    const auto n = static_cast<size_t>(std::min<uint64_t>(kBlockFrames, frames - done));
    // A tone's falling edge reaches half an edge past its end.
    keyer.KeyUntil(static_cast<double>(done + n) + synth.EdgeSamples());
    synth.Render(block.data(), n);
    writer.Write(block.data(), n);
    done += n;
    if (progress) progress(static_cast<double>(done) / static_cast<double>(frames));
  }
  writer.Commit();
  return true;
}

namespace {

struct Lesson {
  Keying keying;
  std::string symbols;
  unsigned long long seed = 0;
};

// The keying, and the groups' symbols and seed; nullopt after saying why.
std::optional<Lesson> LessonOf(const RenderRequest& request, std::string& problem) {
  Lesson lesson;
  const Settings settings = RenderSettings(FolderSettingsText(), request);
  const auto keying = KeyingFor(settings, request.farnsworth, problem);
  if (!keying) return std::nullopt;
  lesson.keying = *keying;
  if (request.input.empty()) {
    lesson.symbols = GroupSymbols(request.groups, problem);
    if (lesson.symbols.empty()) return std::nullopt;
    lesson.seed = request.seed ? *request.seed : std::random_device{}();
  }
  return lesson;
}

// Reads the text once through for its length, saying on `err` which symbols
// are not Morse.
uint64_t Prepare(const RenderRequest& request, const Lesson& lesson, std::FILE* err) {
  if (!request.input.empty() && LooksBinary(FindPracticeFile(request.input))) {
    throw PlatformError(err::kPathFileAccess,
                        request.input + ": not a text file: it holds bytes no text has");
  }
  std::map<std::string, int> unknown;
  const auto text = TextOf(request, lesson.keying, lesson.symbols, lesson.seed,
                           [&](const std::string& g) { ++unknown[g]; });
  const uint64_t frames = RenderedFrames(*text, lesson.keying);
  TellUnknown(request.input, unknown, err);
  // A length the format cannot hold is refused before any sample is made.
  SoundFileContainer(request.output, frames);
  return frames;
}

}  // namespace

int RunRender(const RenderRequest& request, std::FILE* err) {
  std::optional<ProgressBar> bar;
  int status = 0;
  std::string problem;
  try {
    // A rendering that was killed left its temporary file behind.
    const fs::path folder = fs::path(request.output).parent_path();
    RemoveSaveLeftovers(folder.empty() ? fs::path(".") : folder);
    const std::optional<Lesson> lesson = LessonOf(request, problem);
    if (!lesson) throw std::runtime_error(problem);
    const uint64_t frames = Prepare(request, *lesson, err);
    const double seconds = static_cast<double>(frames) / kRenderSampleRate;
    RenderProgress progress;
    if (seconds >= kBarFromSeconds && ::isatty(::fileno(err)) == 1) {
      bar.emplace(err, seconds);
      progress = [&](double done) { bar->Show(done); };
    }
    const auto text = TextOf(request, lesson->keying, lesson->symbols, lesson->seed, {});
    // An interrupted rendering removes its unfinished file before it ends.
    Terminal::CatchStopSignals();
    if (!RenderSoundFile(*text, lesson->keying, frames, request.output, progress,
                         [] { return Terminal::StopSignal() != 0; })) {
      status = 128 + Terminal::StopSignal();
    } else if (!request.answers.empty()) {
      const auto again = TextOf(request, lesson->keying, lesson->symbols, lesson->seed, {});
      WriteTextFile(request.answers, AnswerSheet(*again));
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
