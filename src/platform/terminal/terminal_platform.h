// The platform of a real run: the terminal, the sound card, the wall clock, the
// current folder and the printer (a CUPS queue, the printer port or a file).
#pragma once

#include "platform/platform.h"
#include "platform/sound/audio.h"
#include "platform/sound/sound_report.h"
#include "platform/terminal/terminal.h"

namespace keylark {

class TerminalPlatform : public Platform {
 public:
  // `audio` chooses the sound output, opened once the first screen is up.
  explicit TerminalPlatform(AudioOptions audio = AudioOptionsFromEnvironment());
  ~TerminalPlatform() override;

  void Start();
  // Puts the terminal back; lines printed afterwards stay in the terminal.
  void Stop();

  void PlayMusic(const std::string& macro) override;
  void Bell() override;
  bool SoundAvailable() const override { return audio_.Available(); }

  double SecondsSinceMidnight() override;
  std::string DateText() override;
  std::string TimeText() override;

 protected:
  Input ReadInput() override;
  void ReportMouse(bool on) override { terminal_.ReportMouse(on); }
  void Wait() override;
  void Sound(double frequency, Ticks length) override;
  uint64_t SoundGroup(const std::vector<Tone>& tones) override;
  bool Heard(uint64_t group, Ticks offset) override { return audio_.Heard(group, offset); }
  void WaitSoundHeard() override;
  void CutSound() override { audio_.Cut(); }
  void AfterHeard() override;
  void CheckEnd() override;

 private:
  // Opens sound once the first screen is up.
  void StartSound();
  // Tells the user what became of sound; true when a notice was given.
  bool TendSound();
  // Asked now and then while a tone sounds: the screen follows the sound.
  bool WhileSounding();
  Terminal terminal_;
  AudioOutput audio_;
  AudioOptions audioOptions_;
  bool audioStarted_ = false;
  SoundReport soundReport_;
  std::string soundProblem_;
  int savedStderr_ = -1;
};

}  // namespace keylark
