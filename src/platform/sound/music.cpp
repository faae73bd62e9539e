/*
 * Turns a music macro string into tone segments. ParseMusic walks the string with a Cursor, which
 * skips blanks and semicolons and upper-cases what it returns, and gives each command letter to
 * Player. Player reads that command's number, accidental and dots from the same cursor, so each
 * command consumes its own arguments before the loop reads the next letter. Player keeps octave,
 * default length, tempo and articulation as the macro changes them, and appends sounding and
 * silent segments to its Music, timed from the whole-note length at the current tempo.
 */
#include "platform/sound/music.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/upper_case.h"

namespace keylark {
namespace {

class Cursor {
 public:
  explicit Cursor(const std::string& s) : s_(s) {}
  bool Done() {
    SkipBlanks();
    return i_ >= s_.size();
  }
  // Does not skip blanks itself: it relies on a Done or Peek call just before, which leave the
  // index on a character that exists.
  char Next() { return UpperChar(s_[i_++]); }
  char Peek() {
    SkipBlanks();
    return i_ < s_.size() ? UpperChar(s_[i_]) : '\0';
  }
  // Reads a number if one follows; -1 when none.
  int Number() {
    SkipBlanks();
    if (i_ >= s_.size() || !std::isdigit(static_cast<unsigned char>(s_[i_]))) return -1;
    int v = 0;
    while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]))) {
      // Capped at 100000 so a long run of digits cannot overflow int; each command clamps the
      // value further.
      v = std::min(v * 10 + (s_[i_] - '0'), 100000);
      ++i_;
    }
    return v;
  }
  // Peek skips blanks and semicolons, so "A. ." counts two dots.
  int Dots() {
    int n = 0;
    while (Peek() == '.') {
      ++i_;
      ++n;
    }
    return n;
  }

 private:
  void SkipBlanks() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == ';')) ++i_;
  }
  // Holds only a reference: the string must outlive the cursor, as the macro does in ParseMusic.
  const std::string& s_;
  size_t i_ = 0;
};

double NoteFrequency(int octave, int semitone) {
  // Octave 3 begins at middle C; A in octave 3 is 440 Hz.
  const int n = octave * 12 + semitone;  // 0 = C of octave 0
  // Example: O3 A gives n = 45, exponent 0, 440 Hz; O4 A gives n = 57, one octave up, 880 Hz.
  return 440.0 * std::pow(2.0, (n - (3 * 12 + 9)) / 12.0);
}

double Dotted(double seconds, int dots) {
  double total = seconds;
  double add = seconds;
  for (int i = 0; i < dots; ++i) {
    add /= 2;
    total += add;
  }
  return total;
}

// The player's settings as the macro changes them, and what it has played.
class Player {
 public:
  Music music;

  void Command(char k, Cursor& c) {
    switch (k) {
      case 'M':
        Style(c);
        break;
      case 'O':
        if (const int v = c.Number(); v >= 0) octave_ = std::clamp(v, 0, 6);
        break;
      case '<':
        octave_ = std::max(0, octave_ - 1);
        break;
      case '>':
        octave_ = std::min(6, octave_ + 1);
        break;
      case 'L':
        if (const int v = c.Number(); v >= 1) length_ = std::min(v, 64);
        break;
      case 'T':
        if (const int v = c.Number(); v >= 1) tempo_ = std::clamp(v, 32, 255);
        break;
      case 'P':
        Pause(c);
        break;
      case 'N':
        NoteNumber(c);
        break;
      default:
        if (k >= 'A' && k <= 'G') Note(k, c);
        break;
    }
  }

 private:
  // Four beats a whole note: at T120 a whole note lasts 2 s and an L4 quarter 0.5 s.
  double Whole() const { return 4.0 * 60.0 / tempo_; }

  // MB/MF: background or foreground; MN/ML/MS: how much of each note sounds.
  void Style(Cursor& c) {
    const char m = c.Peek();
    // An M at the end of the macro does nothing; an unknown letter after M is consumed and
    // ignored.
    if (m == '\0') return;
    c.Next();
    if (m == 'B') music.background = true;
    if (m == 'F') music.background = false;
    if (m == 'N') articulation_ = 7.0 / 8.0;
    if (m == 'L') articulation_ = 1.0;
    if (m == 'S') articulation_ = 3.0 / 4.0;
  }

  void Pause(Cursor& c) {
    int v = c.Number();
    if (v < 1) v = length_;
    const int dots = c.Dots();
    // Rests take no articulation: P2 at T120 is one silent segment of 2 / 2 = 1 s.
    music.tones.push_back({0.0, Seconds(Dotted(Whole() / std::min(v, 64), dots))});
  }

  // N0 is a rest of the current length; N1 to N84 the notes from octave 0 up.
  void NoteNumber(Cursor& c) {
    const int v = c.Number();
    const int dots = c.Dots();
    if (v <= 0) {
      music.tones.push_back({0.0, Seconds(Dotted(Whole() / length_, dots))});
      return;
    }
    // N1 gives n = 0, the C of octave 0; N34 gives n = 33, octave 2, semitone 9, 220 Hz. Numbers
    // above 84 play note 84.
    const int n = std::min(v, 84) - 1;
    Play(NoteFrequency(n / 12, n % 12), length_, dots);
  }

  void Note(char letter, Cursor& c) {
    static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    // Command passes only A to G, so the index stays within 0 to 6.
    int semitone = kSemitone[letter - 'A'];
    const char accidental = c.Peek();
    if (accidental == '#' || accidental == '+') {
      c.Next();
      ++semitone;
    } else if (accidental == '-') {
      c.Next();
      // Semitone may reach -1 or 12; NoteFrequency only adds it to octave * 12, so O3 C- sounds
      // the B of octave 2.
      --semitone;
    }
    int v = c.Number();
    if (v < 1) v = length_;
    const int dots = c.Dots();
    Play(NoteFrequency(octave_, semitone), std::min(v, 64), dots);
  }

  void Play(double frequency, int noteLength, int dots) {
    const double seconds = Dotted(Whole() / noteLength, dots);
    const double sounding = seconds * articulation_;
    music.tones.push_back({frequency, Seconds(sounding)});
    // A note shorter than its length is followed by the silent rest of it, so the total stays the
    // note length: MN, T60, L1 gives 3.5 s of tone and 0.5 s of silence.
    if (seconds > sounding) music.tones.push_back({0.0, Seconds(seconds - sounding)});
  }

  int octave_ = 4;
  int length_ = 4;
  int tempo_ = 120;
  double articulation_ = 7.0 / 8.0;
};

}  // namespace

Music ParseMusic(const std::string& macro) {
  Player player;
  Cursor c(macro);
  while (!c.Done()) player.Command(c.Next(), c);
  return player.music;
}

}  // namespace keylark
