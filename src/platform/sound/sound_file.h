// Sound files through libsndfile, in the format their name's extension asks
// for. The library (and the codecs it brings) is loaded when a file is
// written, so the trainer, which never writes one, does not carry it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace keylark {

// Why a sound file could not be written; the message names the file.
class SoundFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The extensions a sound file may have, in the order the help lists them.
const std::vector<std::string>& SoundFileExtensions();

// The library's own name for its version ("libsndfile-1.2.0"), or empty when
// the machine does not have it.
std::string SoundFileLibraryVersion();

// The container a mono 16-bit file of `frames` samples is written in: the
// extension's own ("WAV", "AIFF", "FLAC", ...), or "RF64" for a WAV file
// whose sizes would not fit the 32 bits of a RIFF header (about 12.4 hours at
// 48000 samples a second). An AIFF file has no such form and is refused with
// a SoundFileError naming the file.
std::string SoundFileContainer(const std::filesystem::path& path, uint64_t frames);

// Writes a mono file beside its final place and puts it there only when it is
// complete: a failure or an interruption leaves no part of a file behind, and
// an older file of that name stays as it was until the new one replaces it.
class SoundFileWriter {
 public:
  // Checks the extension and the library, and opens the temporary file.
  // `frames`, the length to come, chooses RF64 for a long WAV file (see
  // SoundFileContainer); 0 when it is not known.
  SoundFileWriter(std::filesystem::path path, int sampleRate, uint64_t frames = 0);
  ~SoundFileWriter();  // removes the temporary file unless committed
  SoundFileWriter(const SoundFileWriter&) = delete;
  SoundFileWriter& operator=(const SoundFileWriter&) = delete;

  void Write(const float* samples, size_t count);
  // Finishes the file and renames it over `path`.
  void Commit();
  const std::filesystem::path& TemporaryPath() const { return temp_; }

 private:
  [[noreturn]] void Fail(const std::string& why);
  void Discard();
  std::filesystem::path path_;
  std::filesystem::path temp_;
  int fd_ = -1;
  void* file_ = nullptr;  // SNDFILE*
};

}  // namespace keylark
