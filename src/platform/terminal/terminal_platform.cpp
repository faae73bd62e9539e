#include "platform/terminal/terminal_platform.h"

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "platform/platform_error.h"
#include "platform/printer/cups_printer.h"
#include "platform/sound/music.h"

namespace keylark {

TerminalPlatform::TerminalPlatform(AudioOptions audio) : audioOptions_(std::move(audio)) {
  SetFiles(std::make_unique<FileSystem>(std::filesystem::current_path()));
  SetPrinter(std::make_unique<SystemPrinter>(
      "/dev/lp0", std::filesystem::current_path() / DevicePrinter::kPrintFileName));
  Randomize(SecondsSinceMidnight());
}

TerminalPlatform::~TerminalPlatform() {
  Stop();
}

void TerminalPlatform::Start() {
  // While the screen is up, nothing may write on it but the screen itself:
  // library diagnostics on stderr are kept away from the terminal.
  savedStderr_ = ::dup(STDERR_FILENO);
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null >= 0) {
    ::dup2(null, STDERR_FILENO);
    ::close(null);
  }
  terminal_.Start();
}

void TerminalPlatform::Stop() {
  terminal_.Stop();
  if (audioStarted_ && soundProblem_.empty()) soundProblem_ = audio_.Problem();
  audio_.Close();
  if (savedStderr_ >= 0) {
    ::dup2(savedStderr_, STDERR_FILENO);
    ::close(savedStderr_);
    savedStderr_ = -1;
    // Why there was no sound, where it can be read after the screen has gone.
    if (!soundProblem_.empty())
      std::fprintf(stderr, "keylark: no sound: %s\n", soundProblem_.c_str());
  }
}

void TerminalPlatform::StartSound() {
  if (audioStarted_) return;
  audioStarted_ = true;
  // The sound threads allocate little; an arena of memory each for them would
  // cost more than the whole program's own heap.
  ::mallopt(M_ARENA_MAX, 1);
  audio_.Start(audioOptions_);
}

bool TerminalPlatform::TendSound() {
  if (!audioStarted_) return false;
  const std::optional<std::string> notice = soundReport_.Tend(audio_);
  if (!notice) return false;
  if (!notice->empty() && soundProblem_.empty()) soundProblem_ = audio_.Problem();
  ShowSoundNotice(*notice);
  return true;
}

void TerminalPlatform::CheckEnd() {
  if (const int signal = Terminal::StopSignal(); signal != 0) throw EndProgram(128 + signal);
  if (terminal_.InputEnded()) {
    throw EndProgram(1, "the keyboard input has ended (end of file, or the terminal was closed)");
  }
}

Input TerminalPlatform::ReadInput() {
  TendSound();
  return terminal_.ReadInput(!CtrlCIsKey());
}

void TerminalPlatform::Wait() {
  // The first screen is drawn before sound is opened: the user never waits
  // for the sound card.
  terminal_.Draw(Screen(), !CtrlCIsKey());
  StartSound();
  // A notice is seen at once, not after the next key.
  if (TendSound()) terminal_.Draw(Screen(), !CtrlCIsKey());
  // Keys, signals and resizes all end the wait early; the timeout only bounds it.
  terminal_.WaitForInput(500);
}

void TerminalPlatform::Sound(double frequency, Ticks length) {
  SoundGroup({{frequency, length}});
}

uint64_t TerminalPlatform::SoundGroup(const std::vector<Tone>& tones) {
  terminal_.Draw(Screen(), !CtrlCIsKey());
  StartSound();
  TendSound();
  std::vector<ToneSegment> segments;
  segments.reserve(tones.size());
  for (const Tone& t : tones) segments.push_back({t.frequency, Seconds(t.length)});
  return audio_.PlayGroup(segments, [this] { return WhileSounding(); });
}

void TerminalPlatform::WaitSoundHeard() {
  audio_.WaitHeard([this] { return WhileSounding(); });
}

bool TerminalPlatform::WhileSounding() {
  // RunHeard draws what it changed; a sound notice is drawn here.
  const bool told = TendSound();
  if (!RunHeard() && told) terminal_.Draw(Screen(), !CtrlCIsKey());
  return Terminal::StopSignal() != 0;
}

void TerminalPlatform::AfterHeard() {
  terminal_.Draw(Screen(), !CtrlCIsKey());
}

void TerminalPlatform::PlayMusic(const std::string& macro) {
  const Music music = ParseMusic(macro);
  if (music.background) {
    StartSound();
    TendSound();
    // A tune asked for again while it plays (a key refused again and again)
    // starts over instead of queueing behind itself.
    audio_.QueueTune(macro, music.tones);
    return;
  }
  for (const auto& t : music.tones) {
    PlayTone(t.frequency <= 0 ? kSilentFrequency : t.frequency, t.seconds);
  }
}

void TerminalPlatform::Bell() {
  StartSound();
  TendSound();
  if (audio_.Available()) {
    audio_.Queue({{800.0, Seconds(0.12)}});
  } else {
    terminal_.Beep();
  }
}

double TerminalPlatform::SecondsSinceMidnight() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  const double fraction =
      std::chrono::duration<double>(now.time_since_epoch()).count() - static_cast<double>(t);
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
}

namespace {

std::string LocalNow(const char* format) {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  char buffer[16];
  std::strftime(buffer, sizeof buffer, format, &local);
  return buffer;
}

}  // namespace

std::string TerminalPlatform::DateText() {
  return LocalNow("%m-%d-%Y");
}

std::string TerminalPlatform::TimeText() {
  return LocalNow("%H:%M:%S");
}

}  // namespace keylark
