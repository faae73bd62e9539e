/*
 * Turns a music macro into timed tones, with frequency 0 as silence. Cursor walks the text
 * upper-cased, skipping blanks and semicolons. ParseMusic keeps octave, note length, tempo and
 * articulation as running state that later notes use.
 */
#include "platform/music.h"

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
  // Neither skips blanks nor checks bounds; it is called only after Done() or Peek() showed a
  // character.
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
      // The cap keeps a long run of digits from overflowing int.
      v = std::min(v * 10 + (s_[i_] - '0'), 100000);
      ++i_;
    }
    return v;
  }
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
  const std::string& s_;
  size_t i_ = 0;
};

double NoteFrequency(int octave, int semitone) {
  // Octave 3 begins at middle C; A in octave 3 is 440 Hz.
  const int n = octave * 12 + semitone;  // 0 = C of octave 0
  // n is counted from A of octave 3 (n = 45): O4 C gives n = 48, about 523.25 Hz.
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

}  // namespace

Music ParseMusic(const std::string& macro) {
  Music music;
  Cursor c(macro);
  int octave = 4;
  int length = 4;
  int tempo = 120;
  double articulation = 7.0 / 8.0;
  auto play = [&](double frequency, int noteLength, int dots) {
    // At T120 a whole note lasts 2 s, so an L4 note lasts 0.5 s: 0.4375 s sounding under the
    // default articulation and 0.0625 s of silence after it.
    const double whole = 4.0 * 60.0 / tempo;
    const double seconds = Dotted(whole / noteLength, dots);
    const double sounding = seconds * articulation;
    music.tones.push_back({frequency, sounding});
    // Legato (ML) adds no silent tone.
    if (seconds > sounding) music.tones.push_back({0.0, seconds - sounding});
  };
  static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  while (!c.Done()) {
    const char k = c.Next();
    switch (k) {
      case 'M': {
        const char m = c.Peek();
        if (m == '\0') break;
        c.Next();
        if (m == 'B') music.background = true;
        if (m == 'F') music.background = false;
        if (m == 'N') articulation = 7.0 / 8.0;
        if (m == 'L') articulation = 1.0;
        if (m == 'S') articulation = 3.0 / 4.0;
        break;
      }
      case 'O': {
        const int v = c.Number();
        if (v >= 0) octave = std::clamp(v, 0, 6);
        break;
      }
      case '<':
        octave = std::max(0, octave - 1);
        break;
      case '>':
        octave = std::min(6, octave + 1);
        break;
      case 'L': {
        const int v = c.Number();
        if (v >= 1) length = std::min(v, 64);
        break;
      }
      case 'T': {
        const int v = c.Number();
        if (v >= 1) tempo = std::clamp(v, 32, 255);
        break;
      }
      case 'P': {
        int v = c.Number();
        if (v < 1) v = length;
        const int dots = c.Dots();
        const double whole = 4.0 * 60.0 / tempo;
        music.tones.push_back({0.0, Dotted(whole / std::min(v, 64), dots)});
        break;
      }
      // N0 or a bare N rests for the current length. N1 to N84 count semitones from C of octave 0,
      // and larger numbers play as N84.
      case 'N': {
        const int v = c.Number();
        const int dots = c.Dots();
        if (v <= 0) {
          music.tones.push_back({0.0, Dotted(4.0 * 60.0 / tempo / length, dots)});
        } else {
          const int n = std::min(v, 84) - 1;
          play(NoteFrequency(n / 12, n % 12), length, dots);
        }
        break;
      }
      default:
        // Unknown characters are skipped without error.
        if (k >= 'A' && k <= 'G') {
          int semitone = kSemitone[k - 'A'];
          const char accidental = c.Peek();
          if (accidental == '#' || accidental == '+') {
            c.Next();
            ++semitone;
          } else if (accidental == '-') {
            c.Next();
            // C- gives semitone -1, which NoteFrequency treats as B of the octave below.
            --semitone;
          }
          int v = c.Number();
          if (v < 1) v = length;
          const int dots = c.Dots();
          play(NoteFrequency(octave, semitone), std::min(v, 64), dots);
        }
        break;
    }
  }
  return music;
}

}  // namespace keylark
