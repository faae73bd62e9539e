// Sound files through libsndfile, in the format their name's extension asks
// for. The library (and the codecs it brings) is loaded when a file is
// written, so the trainer, which never writes one, does not carry it.
#pragma once

#include <cstddef>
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

// Writes a mono file beside its final place and puts it there only when it is
// complete: a failure or an interruption leaves no part of a file behind, and
// an older file of that name stays as it was until the new one replaces it.
class SoundFileWriter {
 public:
  // Checks the extension and the library, and opens the temporary file.
  SoundFileWriter(std::filesystem::path path, int sampleRate);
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
