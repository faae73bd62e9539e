#include "platform/sound/sound_report.h"

namespace keylark {
namespace {

using State = AudioOutput::State;

// What the user learns once the sound system has been opened.
std::string StartNotice(const AudioOutput& audio, State state) {
  const std::string missing = audio.MissingDevice();
  if (!missing.empty()) {
    return "Sound device " + missing +
           " not found: " + (state == State::kOff ? "sound is off." : "the default device plays.");
  }
  if (state == State::kOff && !audio.Problem().empty()) {
    return "No sound device found: sound is off.";
  }
  return "";
}

}  // namespace

std::optional<std::string> SoundReport::Tend(const AudioOutput& audio) {
  const State state = audio.CurrentState();
  if (state == State::kOpening) return std::nullopt;
  if (!toldStart_) {
    toldStart_ = true;
    if (std::string notice = StartNotice(audio, state); !notice.empty()) return notice;
  }
  // A stream that renders has played; one that never opened has not, and a
  // silence the program takes for it is not sound lost.
  if (state == State::kReady && audio.Position() > 0 && !audio.Lost()) played_ = true;
  const bool lost = played_ && audio.Lost();
  if (lost) {
    lost_ = true;
    return std::string(kLost);
  }
  if (lost_) {
    lost_ = false;
    return std::string();
  }
  return std::nullopt;
}

}  // namespace keylark
