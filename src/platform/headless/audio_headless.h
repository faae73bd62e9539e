// The headless PC with its tones played on an audio output as well (a virtual
// card in the tests, a real one in the benchmarks): the screen and the keys
// then follow the sound as the output says it was heard, while the virtual
// clock and the log of tones go on as without sound.
#pragma once

#include <functional>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/sound/audio.h"

namespace keylark {

class AudioHeadlessPlatform : public HeadlessPlatform {
 public:
  explicit AudioHeadlessPlatform(AudioOutput& audio) : audio_(audio) {}

  // Called each time actions that followed the sound have run.
  void OnHeard(std::function<void()> observer) { observer_ = std::move(observer); }

 protected:
  void Sound(double frequency, Ticks length) override { SoundGroup({{frequency, length}}); }
  uint64_t SoundGroup(const std::vector<Tone>& tones) override {
    std::vector<ToneSegment> segments;
    for (const Tone& t : tones) {
      HeadlessPlatform::Sound(t.frequency, t.length);
      segments.push_back({t.frequency, Seconds(t.length)});
    }
    return audio_.PlayGroup(segments, [this] {
      RunHeard();
      return false;
    });
  }
  bool Heard(uint64_t group, Ticks offset) override { return audio_.Heard(group, offset); }
  void WaitSoundHeard() override {
    audio_.WaitHeard([this] {
      RunHeard();
      return false;
    });
  }
  void CutSound() override { audio_.Cut(); }
  void AfterHeard() override {
    if (observer_) observer_();
  }

 private:
  AudioOutput& audio_;
  std::function<void()> observer_;
};

}  // namespace keylark
