// Measures, through the machine's sound server, how far what the learner sees
// runs ahead of what they hear: in a Listen (each symbol echoed once sent)
// and in paused copy (the answer taken after each symbol). The sink's monitor
// is recorded while the program sends, each recorded block stamped with the
// steady clock; the end of each symbol in the recording is set against the
// moment its echo was drawn or its answer read. Also the delay from the start
// of the send to its first tone. A positive lead is a screen ahead of the
// sound; the goal is within 20 ms either way.
//
//   screen_lead [--wpm N] [--text LETTERS] [--mode listen|paused|both]
//
// Needs parec (Debian: pulseaudio-utils) and a server with a default sink.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/analysis.h"
#include "bench/sound_platform.h"
#include "morse/sender.h"

using namespace keylark;

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kRate = 48000;

// The sink's monitor, read in blocks of 5 ms as they come, each stamped with
// the moment it arrived.
class Monitor {
 public:
  Monitor() {
    int out[2];
    if (::pipe(out) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], STDOUT_FILENO);
      ::close(out[0]);
      ::execlp("parec", "parec", "-d", "@DEFAULT_MONITOR@", "--raw", "--format=float32le",
               "--channels=1", "--rate=48000", "--latency-msec=5", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(out[1]);
    fd_ = out[0];
    reader_ = std::thread([this] { Read(); });
  }
  ~Monitor() { Stop(); }
  Monitor(const Monitor&) = delete;
  Monitor& operator=(const Monitor&) = delete;

  void Stop() {
    if (pid_ > 0) {
      ::kill(pid_, SIGINT);
      ::waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
    if (reader_.joinable()) reader_.join();
  }
  // The moment sample `n` of the recording was played, as near as the blocks
  // tell (a block arrives just after its last sample).
  double TimeOf(double n) const {
    auto it = std::lower_bound(stamps_.begin(), stamps_.end(), n,
                               [](const auto& s, double v) { return s.first < v; });
    if (it == stamps_.end()) return -1;
    return it->second - (it->first - n) / kRate;
  }
  std::vector<float> samples;

 private:
  void Read() {
    std::vector<float> block(240);
    for (;;) {
      const ssize_t got = ::read(fd_, block.data(), block.size() * sizeof(float));
      if (got <= 0) break;
      const double now = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
      samples.insert(samples.end(), block.begin(), block.begin() + got / sizeof(float));
      stamps_.emplace_back(static_cast<double>(samples.size()), now);
    }
    ::close(fd_);
  }
  pid_t pid_ = -1;
  int fd_ = -1;
  std::thread reader_;
  std::vector<std::pair<double, double>> stamps_;  // samples so far, when
};

double Now() {
  return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

// The platform, as a learner who answers at once whenever the program waits
// for a key, telling when each answer was taken.
class TimedPlatform : public SoundPlatform {
 public:
  using SoundPlatform::SoundPlatform;
  std::string answers;
  std::vector<double> keys;

 protected:
  Input ReadInput() override {
    if (!waiting_ || keys.size() >= answers.size()) return {};
    waiting_ = false;
    keys.push_back(Now());
    return {std::string(1, answers[keys.size() - 1]), {}};
  }
  void Wait() override {
    waiting_ = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

 private:
  bool waiting_ = false;
};

// Where each symbol's tones begin and end in the recording, in samples.
struct Symbol {
  double start;
  double end;
};
std::vector<Symbol> Symbols(const std::vector<float>& samples, double dit) {
  const std::vector<double> env = Envelope(samples);
  const double peak = *std::max_element(env.begin(), env.end());
  const std::vector<double> c = HalfCrossings(env, peak / 2);
  std::vector<Symbol> out;
  for (size_t k = 0; k + 1 < c.size(); k += 2) {
    if (out.empty() || c[k] - out.back().end > 2 * dit * kRate) out.push_back({c[k], c[k]});
    out.back().end = c[k + 1];
  }
  return out;
}

void Report(const char* what, std::vector<double> leads) {
  if (leads.empty()) {
    std::printf("%-14s nothing measured\n", what);
    return;
  }
  std::sort(leads.begin(), leads.end());
  std::printf(
      "%-14s %3zu symbols: screen ahead of the sound by median %+7.1f ms, "
      "from %+7.1f to %+7.1f ms\n",
      what, leads.size(), 1000 * leads[leads.size() / 2], 1000 * leads.front(),
      1000 * leads.back());
}

void Measure(AudioOutput& audio, int wpm, const std::string& text, bool paused) {
  TimedPlatform pc(audio);
  ProgramState st(pc);
  SetUpSending(st, wpm, 180, 600);
  const double dit = Seconds(Ticks(st.Settings.ElementTicks)).count();
  std::vector<double> shown;  // when each echo was drawn
  pc.OnHeard([&] {
    const std::string row = pc.Row(kCopyFirstRow);
    const size_t n =
        row.find_last_not_of(' ') == std::string::npos ? 0 : row.find_last_not_of(' ') - 8;
    while (shown.size() < n) shown.push_back(Now());
  });
  if (paused) pc.answers = text + "\x1b";
  Monitor monitor;
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const double began = Now();
  SendMode mode = paused ? SendMode::PausedCopy : SendMode::ContinuousShow;
  SendMorseText(st, text, mode);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  monitor.Stop();
  const std::vector<Symbol> symbols = Symbols(monitor.samples, dit);
  if (symbols.size() != text.size()) {
    std::printf("%s: %zu symbols recorded for %zu sent\n", paused ? "paused copy" : "listen",
                symbols.size(), text.size());
  }
  // The echo is due when the symbol's gaps have gone by, the answer when its
  // last tone has ended and its gap has too.
  const std::vector<double>& when = paused ? pc.keys : shown;
  std::vector<double> leads;
  for (size_t k = 0; k < symbols.size() && k < when.size(); ++k) {
    const double due = monitor.TimeOf(symbols[k].end + 3 * dit * kRate);
    if (due > 0) leads.push_back(due - when[k]);
  }
  Report(paused ? "paused copy" : "listen", leads);
  if (std::getenv("SCREEN_LEAD_DUMP") != nullptr) std::printf("%s", pc.Dump().c_str());
  if (!symbols.empty()) {
    std::printf("%-14s first tone %.1f ms after the send began\n", "",
                1000 * (monitor.TimeOf(symbols.front().start) - began));
  }
}

}  // namespace

int main(int argc, char** argv) {
  int wpm = 30;
  std::string text = "PARISMORSECODETEST";
  std::string mode = "both";
  for (int a = 1; a < argc; ++a) {
    const std::string k = argv[a];
    const char* v = a + 1 < argc ? argv[a + 1] : "";
    if (k == "--help" || k == "-h") {
      std::printf("usage: screen_lead [--wpm N] [--text LETTERS] [--mode listen|paused|both]\n");
      return 0;
    }
    if (k == "--wpm")
      wpm = std::atoi(v), ++a;
    else if (k == "--text")
      text = v, ++a;
    else if (k == "--mode")
      mode = v, ++a;
    else {
      std::fprintf(stderr, "screen_lead: unknown option %s (try --help)\n", k.c_str());
      return 2;
    }
  }
  AudioOutput audio;
  audio.Start(AudioOptionsFromEnvironment());
  for (int i = 0; i < 300 && audio.CurrentState() == AudioOutput::State::kOpening; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (audio.CurrentState() != AudioOutput::State::kReady) {
    std::fprintf(stderr, "screen_lead: no sound: %s\n", audio.Problem().c_str());
    return 1;
  }
  // The trainer opens its stream at start-up, seconds before a learner has
  // chosen a send; PulseAudio's null sink serves a stream only a second or so
  // after it connects, which a first send right away would count.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  if (mode != "paused") Measure(audio, wpm, text, false);
  if (mode != "listen") Measure(audio, wpm, text, true);
  const AudioOutput::Counters c = audio.Stats();
  std::printf("server latency reported: %.1f ms; streams reopened %d, underruns %llu\n",
              1000 * c.latencySeconds, c.reopens, static_cast<unsigned long long>(c.underruns));
  audio.Close();
  return 0;
}
