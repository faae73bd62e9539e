#include "platform/sound/sound_file.h"

#include <gtest/gtest.h>

namespace keylark {
namespace {

TEST(SoundFile, AWavFileTooLongForItsHeaderBecomesRf64AndAnAiffOneIsRefused) {
  // 16-bit mono: the 32-bit sizes end a little short of 2^31 samples.
  const uint64_t fits = 2147481599ULL;  // (2^32 - 1 - 4096) / 2, the last that fits
  const uint64_t over = fits + 1;
  EXPECT_EQ(SoundFileContainer("a.wav", fits), "WAV");
  EXPECT_EQ(SoundFileContainer("a.wav", over), "RF64");
  EXPECT_EQ(SoundFileContainer("A.WAV", 13ULL * 3600 * 48000), "RF64");
  EXPECT_EQ(SoundFileContainer("a.aiff", fits), "AIFF");
  EXPECT_THROW(SoundFileContainer("a.aiff", over), SoundFileError);
  EXPECT_THROW(SoundFileContainer("a.aif", over), SoundFileError);
  EXPECT_EQ(SoundFileContainer("a.flac", over), "FLAC");
  EXPECT_EQ(SoundFileContainer("a.ogg", over), "Ogg Vorbis");
}

}  // namespace
}  // namespace keylark
