/*
 * Terminal platform: files and the print file live in the current folder, printing goes to a
 * line-printer device, and sound and screen go to the audio device and the terminal. Start sends
 * stderr to /dev/null before opening audio and the terminal, and Stop closes them and then
 * restores stderr. The destructor calls Stop, so the terminal is put back even without an explicit
 * Stop. Wait and Sound redraw the screen before they block, so the user sees the latest cells
 * during the pause.
 */
#include "screen/terminal_platform.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "screen/cups_printer.h"
#include "screen/music.h"
#include "screen/platform_error.h"

namespace keylark {

TerminalPlatform::TerminalPlatform() {
  SetFiles(std::make_unique<FileSystem>(std::filesystem::current_path()));
  SetPrinter(std::make_unique<SystemPrinter>(
      "/dev/lp0", std::filesystem::current_path() / DevicePrinter::kPrintFileName));
  // The random generator is seeded from the local time of day in seconds.
  Randomize(SecondsSinceMidnight());
}

TerminalPlatform::~TerminalPlatform() {
  Stop();
}

void TerminalPlatform::Start() {
  // While the screen is up, nothing may write on it but the screen itself:
  // library diagnostics on stderr are kept away from the terminal.
  savedStderr_ = ::dup(STDERR_FILENO);
  // If /dev/null cannot be opened, stderr stays where it was, but the duplicate is still kept and
  // Stop still restores it.
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null >= 0) {
    ::dup2(null, STDERR_FILENO);
    ::close(null);
  }
  audio_.Open();
  terminal_.Start();
}

void TerminalPlatform::Stop() {
  terminal_.Stop();
  audio_.Close();
  if (savedStderr_ >= 0) {
    ::dup2(savedStderr_, STDERR_FILENO);
    ::close(savedStderr_);
    // Resetting to -1 means a second Stop, such as the destructor's after an explicit one, leaves
    // stderr alone.
    savedStderr_ = -1;
  }
}

std::string TerminalPlatform::StartupNotice() const {
  if (audio_.Available()) return {};
  return "No sound device found: sound is off.";
}

void TerminalPlatform::CheckEnd() {
  // Exit status is 128 plus the signal number, as shells report it: SIGTERM (15) gives 143.
  if (const int signal = Terminal::StopSignal(); signal != 0) throw EndProgram(128 + signal);
  if (terminal_.InputEnded()) {
    throw EndProgram(1, "the keyboard input has ended (end of file, or the terminal was closed)");
  }
}

std::string TerminalPlatform::ReadKey() {
  return terminal_.ReadKey(!CtrlCIsKey());
}

void TerminalPlatform::Wait() {
  terminal_.Draw(Screen(), !CtrlCIsKey());
  // Keys, signals and resizes all end the wait early; the timeout only bounds it.
  terminal_.WaitForInput(500);
}

void TerminalPlatform::Sound(double frequency, double ticks) {
  terminal_.Draw(Screen(), !CtrlCIsKey());
  // Ticks become seconds here, and the callback reports a pending termination signal so the tone
  // can end early.
  audio_.PlayTone(frequency, ticks / kTicksPerSecond, [] { return Terminal::StopSignal() != 0; });
}

void TerminalPlatform::PlayMusic(const std::string& macro) {
  const Music music = ParseMusic(macro);
  // Background music is queued and the call returns at once; otherwise each tone is played in
  // turn, with rests (frequency 0 or below) sent as kSilentFrequency.
  if (music.background) {
    audio_.Queue(music.tones);
    return;
  }
  for (const auto& t : music.tones) {
    PlayTone(t.frequency <= 0 ? kSilentFrequency : t.frequency, t.seconds * kTicksPerSecond);
  }
}

void TerminalPlatform::Bell() {
  if (audio_.Available()) {
    // With a sound device the bell is an 800 Hz tone of 0.12 s; without one, the terminal's own
    // beep.
    audio_.Queue({{800.0, 0.12}});
  } else {
    terminal_.Beep();
  }
}

double TerminalPlatform::SecondsSinceMidnight() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  // The part of a second that time_t drops: 1000.25 s since the epoch with t at 1000 gives 0.25.
  const double fraction =
      std::chrono::duration<double>(now.time_since_epoch()).count() - static_cast<double>(t);
  // 13:05:07.25 gives 46800 + 300 + 7 + 0.25 = 47107.25.
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
}

std::string TerminalPlatform::DateText() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  char buffer[16];
  // The result is always 10 characters, well inside the 16-byte buffer.
  std::strftime(buffer, sizeof buffer, "%m-%d-%Y", &local);
  return buffer;
}

std::string TerminalPlatform::TimeText() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  char buffer[16];
  std::strftime(buffer, sizeof buffer, "%H:%M:%S", &local);
  return buffer;
}

}  // namespace keylark
