// What the audio output needs of a sound system: open a stream that asks the
// tone engine for samples from its own real-time thread, tell whether the
// stream has failed, and close it again. The sound server's client library,
// ALSA, and the virtual card of the tests and benchmarks each provide one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/sound/tone_engine.h"

namespace keylark {

class SoundStream {
 public:
  SoundStream() = default;
  virtual ~SoundStream() = default;  // stops the stream; may wait for its thread
  SoundStream(const SoundStream&) = delete;
  SoundStream& operator=(const SoundStream&) = delete;

  // Stops asking for samples, and starts again, keeping the stream: a stopped
  // stream costs nothing, and starting it again is quicker and surer than
  // opening a new one. A stream is stopped only after a silence longer than
  // it holds: it may drop what it holds, so that the next tone starts at once.
  virtual void Pause(bool paused) = 0;
  // A long buffer rides out a busy machine during a long send; a short one
  // keeps the delay from key to tone small. Streams that cannot change keep
  // the buffer they have. The short buffer comes back only after a silence
  // longer than the long one: what the stream holds may be dropped then.
  virtual void SetLongBuffer(bool /*longBuffer*/) {}
  // Seconds the long buffer holds; 0 when the stream has none.
  virtual double LongBufferSeconds() const { return 0.0; }
  // Drops at once what the stream holds and has not played: what was queued
  // after the point a send was ended must not sound. Streams that hold only a
  // few milliseconds need not.
  virtual bool CanDrop() const { return false; }
  virtual void Drop() {}
  // After a stall: the stream stops taking samples and playing them, and the
  // sound system is asked how many of those it was given it has not played.
  // A stopped server answers once it runs again; what the learner heard
  // before the stall is then known to the sample, where otherwise only the
  // most the system may hold is known. The stream is then replaced.
  virtual bool CanTellPlayed() const { return false; }
  virtual void Freeze() {}
  // Samples given to a frozen stream and not played; negative until the
  // answer has come.
  virtual double Unplayed() const { return -1.0; }
  // The stream has ended for good (the device went away, the server closed it).
  virtual bool Failed() const = 0;
  // Times the device ran out of samples since the stream opened.
  virtual uint64_t Underruns() const { return 0; }
  // How long a sample takes from being rendered to being heard, as the sound
  // system reports it.
  virtual double LatencySeconds() const = 0;
  // The longest it may take: a sound server may hold more in the device than
  // it reports. A symbol counts as surely heard only this long after.
  virtual double HeldSeconds() const { return LatencySeconds(); }
};

class SoundDriver {
 public:
  SoundDriver() = default;
  virtual ~SoundDriver() = default;
  SoundDriver(const SoundDriver&) = delete;
  SoundDriver& operator=(const SoundDriver&) = delete;

  // Opens a stream at the engine's sample rate, one channel, that renders
  // through `engine`; nullptr and a reason when it cannot. Never blocks for
  // long: a device that does not answer is a failure.
  virtual std::unique_ptr<SoundStream> Open(ToneEngine& engine, std::string& error) = 0;
  virtual std::string Name() const = 0;
};

// Asks that the calling thread (a sound card's) be run ahead of ordinary work,
// where the user may have that; otherwise nothing changes.
void RaiseToRealtime();

// The sound systems of a real machine. Each loads its library when asked, so
// that a machine without it still runs; nullptr and a reason when the system
// is not there or has no such device. `device` empty means the default.
std::unique_ptr<SoundDriver> OpenPulseDriver(const std::string& device, std::string& error);
std::unique_ptr<SoundDriver> OpenAlsaDriver(const std::string& device, std::string& error);
// The versions of the libraries, loaded for the asking; empty when the
// machine does not have one.
std::string PulseLibraryVersion();
std::string AlsaLibraryVersion();
// One line a device: its name, two blanks, its description.
std::vector<std::string> ListPulseDevices();
std::vector<std::string> ListAlsaDevices();

}  // namespace keylark
