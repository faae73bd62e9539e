/*
 * Writes mono sound files through libsndfile, loaded at run time. The extension picks an entry of
 * kFormats; SoundFileContainer decides whether a long WAV file must be RF64 or a long AIFF file is
 * refused. SoundFileWriter resolves links, creates a temporary file beside the target with the
 * target's rights, writes float frames into it, and on Commit closes, syncs and renames it over
 * the target. The order of calls is construction, any number of Write calls, then Commit; every
 * failure after the temporary file exists goes through Fail, which removes it and throws
 * SoundFileError, and the destructor discards an uncommitted file.
 */
#include "platform/sound/sound_file.h"

#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/optional_library.h"

namespace keylark {
namespace fs = std::filesystem;
namespace {

// Expanded twice: into one member per function, and into a chain of lookups joined by && and ended
// by the literal true, so loaded holds only when the library opened and each function was found.
#define KEYLARK_SNDFILE_FUNCTIONS(X) \
  X(sf_open_fd)                      \
  X(sf_close)                        \
  X(sf_writef_float)                 \
  X(sf_strerror)                     \
  X(sf_format_check)                 \
  X(sf_version_string)

struct SndfileLibrary {
  KEYLARK_SNDFILE_FUNCTIONS(KEYLARK_LIBRARY_MEMBER)
  bool loaded = false;

  SndfileLibrary() {
    OptionalLibrary library("libsndfile.so.1", "libsndfile");
    loaded = library.Opened() && KEYLARK_SNDFILE_FUNCTIONS(KEYLARK_LIBRARY_FIND) true;
  }
};

// Loaded once, on first use, and never changed after.
const SndfileLibrary& Library() {
  // A function-local static, built on the first call; C++ makes that first construction happen
  // once even when threads race.
  static const SndfileLibrary library;
  return library;
}

struct Format {
  const char* extension;
  int format;
  const char* name;
};

// 16-bit samples where the format stores samples: the tone is a pure sine at
// half the full scale, well above the noise of 16 bits.
constexpr Format kFormats[] = {
    {"wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, "WAV"},
    {"flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, "FLAC"},
    {"ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, "Ogg Vorbis"},
    {"oga", SF_FORMAT_OGG | SF_FORMAT_VORBIS, "Ogg Vorbis"},
    {"opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, "Opus"},
    {"mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, "MP3"},
    {"aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, "AIFF"},
    {"aif", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, "AIFF"},
};

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

const Format* FormatOf(const fs::path& path) {
  std::string extension = Lower(path.extension().string());
  // extension() keeps the dot and Lower makes ".WAV" "wav"; a name with no extension leaves an
  // empty string that matches no entry.
  if (!extension.empty()) extension.erase(0, 1);
  for (const Format& f : kFormats) {
    if (extension == f.extension) return &f;
  }
  return nullptr;
}

// The sizes in a RIFF or AIFF header are 32 bits; the header's own chunks
// take the rest of this margin.
constexpr uint64_t kLargest32BitData = 0xFFFFFFFFULL - 4096;
// Two bytes a frame for 16-bit mono: (0xFFFFFFFF - 4096) / 2 = 2147481599 frames is the most that
// fits.
constexpr uint64_t kBytesPerFrame = 2;

bool Overflows32Bits(uint64_t frames) {
  return frames > kLargest32BitData / kBytesPerFrame;
}

std::string KnownExtensions() {
  std::string list;
  // Gives ".wav, .flac, ..." in table order.
  for (const std::string& e : SoundFileExtensions()) list += (list.empty() ? "." : ", .") + e;
  return list;
}

// The file a link leads to: the new file takes the place of what the link
// names, and the link stays.
fs::path Followed(fs::path path) {
  // At most 40 hops so a loop of links ends; a relative link is resolved against the folder of the
  // link that names it.
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(path, ec))) return path;
    const fs::path link = fs::read_symlink(path, ec);
    if (ec) return path;
    path = link.is_absolute() ? link : path.parent_path() / link;
  }
  return path;
}

// The rights a new file gets: those of the file it replaces, or what the
// user's file-creation mask leaves of read and write for all.
mode_t NewFileMode(const fs::path& target) {
  struct stat old {};
  // Keeps the special bits as well as read, write and execute.
  if (::stat(target.c_str(), &old) == 0) return old.st_mode & 07777;
  // umask can only be read by setting it; the next call puts the old mask back. With mask 022 the
  // file gets 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

const std::vector<std::string>& SoundFileExtensions() {
  static const std::vector<std::string> extensions = [] {
    std::vector<std::string> list;
    for (const Format& f : kFormats) list.emplace_back(f.extension);
    return list;
  }();
  return extensions;
}

std::string SoundFileContainer(const fs::path& path, uint64_t frames) {
  const Format* format = FormatOf(path);
  if (format == nullptr) return "";
  const int container = format->format & SF_FORMAT_TYPEMASK;
  // Formats other than WAV and AIFF keep their own name at any length.
  if (!Overflows32Bits(frames)) return format->name;
  if (container == SF_FORMAT_WAV) return "RF64";
  if (container == SF_FORMAT_AIFF) {
    throw SoundFileError(path.string() +
                         ": too long for an AIFF file (its sizes stop at 4 GiB, about 12 hours): "
                         "write .wav, .flac or .ogg instead");
  }
  return format->name;
}

std::string SoundFileLibraryVersion() {
  const SndfileLibrary& sf = Library();
  return sf.loaded ? sf.sf_version_string() : "";
}

SoundFileWriter::SoundFileWriter(fs::path path, int sampleRate, uint64_t frames)
    : path_(std::move(path)) {
  const Format* format = FormatOf(path_);
  if (format == nullptr) {
    throw SoundFileError(path_.string() + ": the name must end in " + KnownExtensions() +
                         " (the extension chooses the format)");
  }
  const SndfileLibrary& sf = Library();
  if (!sf.loaded) {
    throw SoundFileError("writing sound files needs libsndfile (the Debian package libsndfile1)");
  }
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = 1;
  info.format = format->format;
  // Keeps the PCM_16 subtype inside the RF64 container.
  if (SoundFileContainer(path_, frames) == "RF64") {
    info.format = SF_FORMAT_RF64 | (format->format & SF_FORMAT_SUBMASK);
  }
  // Asks the loaded library whether it can write this container and encoding.
  if (sf.sf_format_check(&info) == 0) {
    throw SoundFileError(path_.string() + ": this machine's " + sf.sf_version_string() +
                         " cannot write " + format->name + " files");
  }
  // The temporary file is made beside the file the link leads to, so that rename replaces that
  // file and leaves the link.
  const fs::path target = Followed(path_);
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0) {
    if (S_ISDIR(old.st_mode)) throw SoundFileError(path_.string() + ": is a folder");
    // A file that nobody may write is read-only for everyone, as it is for
    // the trainer's own saves.
    if ((old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(target.c_str(), W_OK) != 0) {
      throw SoundFileError(path_.string() + ": the file is read-only");
    }
  }
  // mkostemps fills in XXXXXX and keeps the five-character ".tmp~" suffix; O_CLOEXEC keeps the
  // descriptor from child processes.
  std::string pattern = target.string() + ".XXXXXX.tmp~";
  fd_ = ::mkostemps(pattern.data(), 5, O_CLOEXEC);
  if (fd_ < 0) {
    throw SoundFileError(path_.string() + ": cannot write here: " + std::strerror(errno));
  }
  // Set only once the file exists, so Discard unlinks only a file this writer made.
  temp_ = pattern;
  if (::fchmod(fd_, NewFileMode(target)) != 0) Fail(std::strerror(errno));
  // With SF_FALSE the library does not close fd_; Discard and Commit close it themselves.
  file_ = sf.sf_open_fd(fd_, SFM_WRITE, &info, SF_FALSE);
  if (file_ == nullptr) Fail(sf.sf_strerror(nullptr));
}

SoundFileWriter::~SoundFileWriter() {
  Discard();
}

void SoundFileWriter::Discard() {
  // Each handle is cleared after release, so Discard may run again, as the destructor does after
  // Fail or Commit.
  if (file_ != nullptr) Library().sf_close(static_cast<SNDFILE*>(file_));
  file_ = nullptr;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

void SoundFileWriter::Fail(const std::string& why) {
  Discard();
  throw SoundFileError(path_.string() + ": " + why);
}

void SoundFileWriter::Write(const float* samples, size_t count) {
  // Writes after a failure or after Commit are ignored.
  if (file_ == nullptr) return;
  auto* file = static_cast<SNDFILE*>(file_);
  // One channel, so samples and frames are the same count.
  const auto frames = static_cast<sf_count_t>(count);
  if (Library().sf_writef_float(file, samples, frames) != frames) {
    // A full disk shows here, as the library's error or as the system's.
    const std::string why = Library().sf_strerror(file);
    // When the library has no message of its own, errno is reported instead.
    Fail(why.empty() || why == "No Error." ? std::strerror(errno) : why);
  }
}

void SoundFileWriter::Commit() {
  if (file_ == nullptr) return;
  // Closing lets the library finish the file before it is synced.
  const int closed = Library().sf_close(static_cast<SNDFILE*>(file_));
  file_ = nullptr;
  if (closed != 0) Fail(Library().sf_strerror(nullptr));
  // The data reaches the disk before the rename puts the file in place of the old one.
  if (::fsync(fd_) != 0) Fail(std::strerror(errno));
  const int fd = fd_;
  // Cleared before close so that Fail's Discard does not close the descriptor a second time.
  fd_ = -1;
  if (::close(fd) != 0) Fail(std::strerror(errno));
  if (::rename(temp_.c_str(), Followed(path_).c_str()) != 0) Fail(std::strerror(errno));
  // Cleared so the destructor leaves the renamed file alone.
  temp_.clear();
}

}  // namespace keylark
