#include "platform/sound/music.h"

#include <gtest/gtest.h>

namespace keylark {
namespace {

double Total(const Music& m) {
  double t = 0;
  for (const auto& s : m.tones) t += s.seconds.count();
  return t;
}

TEST(Music, MenuRefusalTuneIsBMiddleCAndEFlatInTheBackground) {
  const Music m = ParseMusic("MB L8 T240 o2 B2>C2E-1.");
  EXPECT_TRUE(m.background);
  std::vector<ToneSegment> notes;
  for (const auto& t : m.tones) {
    if (t.frequency > 0) notes.push_back(t);
  }
  ASSERT_EQ(notes.size(), 3U);
  EXPECT_NEAR(notes[0].frequency, 246.94, 0.01);
  EXPECT_NEAR(notes[1].frequency, 261.63, 0.01);
  EXPECT_NEAR(notes[2].frequency, 311.13, 0.01);
  EXPECT_NEAR(Total(m), 0.5 + 0.5 + 1.5, 1e-9);
}

TEST(Music, LengthsDotsPausesSharpsAndArticulation) {
  struct Case {
    const char* macro;
    double seconds;
    double firstFrequency;
  };
  const Case cases[] = {
      {"T120 L4 O3 A", 0.5, 440.0},  // quarter at 120
      {"T120 A8.", 0.375, 880.0},    // dotted eighth, octave 4 by default
      {"T120 P2", 1.0, 0.0},         // half rest
      {"O3 C#", 0.5, 277.18},        // sharp
      {"O3 C+", 0.5, 277.18},        // sharp, other spelling
      {"O4 <A", 0.5, 440.0},         // octave down
      {"N34", 0.5, 220.0},           // note 34 is the A of octave 2
      {"ML T60 L1 C", 4.0, 523.25},  // legato whole note, octave 4 by default
      {"xyz", 0.0, -1.0},            // unknown commands are skipped
  };
  for (const auto& c : cases) {
    const Music m = ParseMusic(c.macro);
    EXPECT_NEAR(Total(m), c.seconds, 1e-9) << c.macro;
    if (c.firstFrequency >= 0) {
      ASSERT_FALSE(m.tones.empty()) << c.macro;
      EXPECT_NEAR(m.tones[0].frequency, c.firstFrequency, 0.02) << c.macro;
    }
  }
}

TEST(Music, ArticulationSetsHowMuchOfEachNoteSounds) {
  // The note's length is the same in every style; what changes is the part of
  // it that sounds before the silence up to the next note.
  struct Case {
    const char* macro;
    double sounding;
  };
  const Case cases[] = {
      {"T60 L1 C", 4.0 * 7 / 8},     // normal, the default
      {"MN T60 L1 C", 4.0 * 7 / 8},  // normal
      {"ML T60 L1 C", 4.0},          // legato: the whole note
      {"MS T60 L1 C", 4.0 * 3 / 4},  // staccato
      {"MS ML T60 L1 C", 4.0},       // the last style given holds
  };
  for (const auto& c : cases) {
    const Music m = ParseMusic(c.macro);
    double sounding = 0;
    for (const auto& t : m.tones) {
      if (t.frequency > 0) sounding += t.seconds.count();
    }
    EXPECT_NEAR(sounding, c.sounding, 1e-9) << c.macro;
    EXPECT_NEAR(Total(m), 4.0, 1e-9) << c.macro;
  }
}

}  // namespace
}  // namespace keylark
