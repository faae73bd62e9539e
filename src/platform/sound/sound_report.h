// What the user is told about sound as a run goes on: that the device they
// named is not there and what plays instead, that no device was found, and
// that a device which played has stopped answering, then that it is back.
// Sound turned off on purpose needs no word, and sound that never started is
// not sound lost.
#pragma once

#include <optional>
#include <string>

#include "platform/sound/audio.h"

namespace keylark {

class SoundReport {
 public:
  static constexpr const char* kLost = "Sound lost: the device does not answer.";

  // The notice to show now: a line when there is something to say (the lost
  // notice again at every call while it holds, so that it can wait for room
  // on the screen), the empty text once sound is back, nothing otherwise.
  std::optional<std::string> Tend(const AudioOutput& audio);

 private:
  bool toldStart_ = false;
  bool played_ = false;
  bool lost_ = false;
};

}  // namespace keylark
