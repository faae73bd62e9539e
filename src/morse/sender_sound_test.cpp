// The sender on a sound output that holds a long buffer, as a sound server
// does: what the learner sees and what the keys mean must wait for the sound
// to be heard, and every symbol must be heard whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>

#include "bench/analysis.h"
#include "core/frame.h"
#include "morse/alphabet.h"
#include "morse/sender.h"
#include "platform/headless/audio_headless.h"
#include "platform/sound/virtual_card.h"
#include "scenarios/support.h"

namespace keylark {
namespace {

constexpr double kRate = Synthesizer::kDefaultSampleRate;
constexpr double kServerBuffer = 0.3;  // seconds the virtual server holds

// The headless PC on that card, telling when it hands a key to the program.
class ListeningPlatform : public AudioHeadlessPlatform {
 public:
  using AudioHeadlessPlatform::AudioHeadlessPlatform;
  std::function<void()> onKey;
  // A program too busy to feed the sound: it comes back this late from
  // every symbol it plays.
  double lateSeconds = 0;

 protected:
  uint64_t SoundGroup(const std::vector<Tone>& tones) override {
    const uint64_t group = AudioHeadlessPlatform::SoundGroup(tones);
    if (lateSeconds > 0) std::this_thread::sleep_for(Seconds(lateSeconds));
    return group;
  }
  Input ReadInput() override {
    Input in = AudioHeadlessPlatform::ReadInput();
    if (!in.key.empty() && onKey) onKey();
    return in;
  }
};

// A program on a virtual card behind a server buffer, with what the card's
// listener heard (every sample, in order) and how much of it so far.
class Listener {
 public:
  // `longAsked`, `longGranted`: the server offers a long buffer during a long
  // send (see VirtualCard::SetLongBuffer).
  explicit Listener(double buffer = kServerBuffer, double longAsked = 0, double longGranted = 0) {
    auto card = std::make_unique<VirtualCard>([this](const float* data, size_t n) {
      std::lock_guard<std::mutex> lock(mutex_);
      samples_.insert(samples_.end(), data, data + n);
      heard_ += n;
    });
    card->SetBuffer(buffer);
    card->SetLongBuffer(longAsked, longGranted);
    card_ = card.get();
    audio_.Start(std::move(card));
    BuildTables(st);
    std::string scheme = "COL";
    ApplyColourScheme(st, scheme);
  }
  ~Listener() { audio_.Close(); }
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  std::vector<float> Samples() {
    std::lock_guard<std::mutex> lock(mutex_);
    return samples_;
  }
  size_t HeardSamples() const { return heard_.load(); }
  VirtualCard& Card() { return *card_; }

  AudioOutput audio_;
  ListeningPlatform pc{audio_};
  ProgramState st{pc};

 private:
  std::mutex mutex_;
  std::vector<float> samples_;
  std::atomic<size_t> heard_{0};
  VirtualCard* card_ = nullptr;
};

// What was heard, read back as Morse: symbols of '.' and '-' and the sample
// where each ends (its last key-up), with every element and gap inside a
// symbol measured against the dit.
struct ReadBack {
  std::vector<std::string> symbols;
  std::vector<double> ends;
  std::vector<double> pauses;       // the silence after each symbol, in dits
  std::vector<bool> exact;          // each symbol's elements and gaps as keyed
  std::vector<std::string> faults;  // elements or gaps inside a symbol off
};

ReadBack Read(const std::vector<float>& samples, double ditSeconds) {
  const std::vector<double> c = HalfCrossings(Envelope(samples), Synthesizer::kAmplitude / 2);
  const double dit = ditSeconds * kRate;
  ReadBack r;
  std::string symbol;
  size_t faultsBefore = 0;
  for (size_t k = 0; k + 1 < c.size(); k += 2) {
    const double mark = (c[k + 1] - c[k]) / dit;
    symbol += mark < 2 ? '.' : '-';
    if (std::abs(mark - std::round(mark)) * dit > 2.0 || (mark > 1.5 && mark < 2.5)) {
      r.faults.push_back("mark of " + std::to_string(mark) + " dits at " + std::to_string(c[k]));
    }
    const double space = k + 2 < c.size() ? (c[k + 2] - c[k + 1]) / dit : 1e9;
    if (space >= 2) {
      r.symbols.push_back(symbol);
      r.ends.push_back(c[k + 1]);
      r.pauses.push_back(space);
      r.exact.push_back(r.faults.size() == faultsBefore);
      faultsBefore = r.faults.size();
      symbol.clear();
    } else if (std::abs(space - 1) * dit > 2.0) {
      r.faults.push_back("gap of " + std::to_string(space) + " dits at " +
                         std::to_string(c[k + 1]));
    }
  }
  return r;
}

std::string Patterns(const std::string& text) {
  std::string out;
  for (char ch : text) {
    for (char e : PatternOf(ch)) out += e == 'i' ? '.' : '-';
    out += ' ';
  }
  return out;
}

std::string Joined(const std::vector<std::string>& symbols) {
  std::string out;
  for (const auto& s : symbols) out += s + ' ';
  return out;
}

double DitSeconds(ProgramState& st) {
  return Seconds(Ticks(st.Settings.ElementTicks)).count();
}

TEST(SenderOnASoundServer, TheEndOfASendWaitsForItsLastSample) {
  Listener l;
  SendMode mode = SendMode::SoundOnly;
  SendMorseText(l.st, "PARIS", mode);
  // Whatever comes after the send (a prompt, a test's time) comes once the
  // last tone has been heard whole.
  const ReadBack r = Read(l.Samples(), DitSeconds(l.st));
  EXPECT_EQ(Joined(r.symbols), Patterns("PARIS"));
  EXPECT_TRUE(r.faults.empty()) << r.faults.front();
}

TEST(SenderOnASoundServer, AStarvedFeederDelaysTheNextSymbolAndNeverCutsOne) {
  Listener l;
  // Longer than all the sound queued ahead: the card runs dry after each
  // symbol played.
  l.pc.lateSeconds = 0.5;
  SendMode mode = SendMode::SoundOnly;
  SendMorseText(l.st, "PARIS", mode);
  const ReadBack r = Read(l.Samples(), DitSeconds(l.st));
  EXPECT_EQ(Joined(r.symbols), Patterns("PARIS"));
  EXPECT_TRUE(r.faults.empty()) << r.faults.front();
}

TEST(SenderOnASoundServer, WhatTheScreenShowsWaitsUntilItsSoundHasBeenHeard) {
  struct Case {
    const char* name;
    SendMode mode;
    int video;
    int row;  // where each heard symbol leaves its mark
  };
  const Case cases[] = {{"echo", SendMode::ContinuousShow, 0, kCopyFirstRow},
                        {"code bars", SendMode::SoundOnly, 1, 21}};
  for (const Case& c : cases) {
    Listener l;
    l.st.Settings.VideoFlag = c.video;
    l.st.Settings.VideoText = c.video != 0 ? "ON" : "OFF";
    // Each change of the row, and how much had been heard then.
    // (A code bar is blanks in colour: the colours count as well as the text.)
    auto rowNow = [&] {
      std::string row = l.pc.Row(c.row);
      for (int column = 1; column <= TextScreen::kColumns; ++column) {
        row += static_cast<char>(l.pc.Screen().AttrAt(c.row, column));
      }
      return row;
    };
    ClearRows(l.st, c.row, c.row);  // as the sender leaves it before the first symbol
    std::vector<std::pair<std::string, size_t>> seen = {{rowNow(), 0}};
    l.pc.OnHeard([&] {
      const std::string row = rowNow();
      if (seen.back().first != row) seen.emplace_back(row, l.HeardSamples());
    });
    SendMode mode = c.mode;
    SendMorseText(l.st, "TEMO", mode);
    const ReadBack r = Read(l.Samples(), DitSeconds(l.st));
    ASSERT_EQ(Joined(r.symbols), Patterns("TEMO")) << c.name;
    const double dit = DitSeconds(l.st) * kRate;
    // The first change of the row comes with the first symbol (an echo after
    // its gaps, a bar at its key-up); none may come before its sound.
    ASSERT_GE(seen.size(), 2U) << c.name;
    const double due = c.video != 0 ? r.ends[0] : r.ends[0] + 3 * dit;
    EXPECT_GE(static_cast<double>(seen[1].second) + VirtualCard::kFramesPerBuffer, due)
        << c.name << ": shown " << (due - static_cast<double>(seen[1].second)) / kRate
        << " s before it was heard";
    if (c.video == 0) {
      ASSERT_EQ(seen.size(), 5U) << c.name;
      for (size_t k = 0; k < 4; ++k) {
        EXPECT_GE(static_cast<double>(seen[k + 1].second) + VirtualCard::kFramesPerBuffer,
                  r.ends[k] + 3 * dit)
            << c.name << " symbol " << k;
      }
    }
  }
}

TEST(SenderOnASoundServer, TheEchoKeepsToTheSoundWhenTheServerGrantsLessThanTheLongBufferAsked) {
  // As PulseAudio does: the stream is filled to the 0.6 s asked for, then
  // reports the 0.35 s it was granted while it still holds the whole fill.
  Listener l(0.01, 0.6, 0.35);
  l.st.Settings.SetWordsPerMinute(30);
  std::vector<size_t> shown;  // how much had been heard at each echo
  l.pc.OnHeard([&] {
    const std::string row = l.pc.Row(kCopyFirstRow);
    while (shown.size() < static_cast<size_t>(std::count(row.begin(), row.end(), 'E'))) {
      shown.push_back(l.HeardSamples());
    }
  });
  const std::string text(16, 'E');
  SendMode mode = SendMode::ContinuousShow;
  SendMorseText(l.st, text, mode);
  const ReadBack r = Read(l.Samples(), DitSeconds(l.st));
  ASSERT_EQ(Joined(r.symbols), Patterns(text));
  ASSERT_EQ(shown.size(), text.size());
  const double dit = DitSeconds(l.st) * kRate;
  for (size_t k = 0; k < text.size(); ++k) {
    // Due once the symbol and its gaps have been heard, and not held back
    // long after. Before it by no more than the time the output lets what is
    // heard run on from the card's last request (a busy machine may hold up
    // this card's thread meanwhile; a real card's clock goes on), 50 ms with
    // the long buffer's requests: the fault this guards against came 0.19 s
    // early.
    const double lead = r.ends[k] + 3 * dit - static_cast<double>(shown[k]);
    EXPECT_LE(lead, 0.06 * kRate) << "E " << k << " shown " << lead / kRate
                                  << " s before it was heard";
    EXPECT_GE(lead, -0.1 * kRate) << "E " << k << " shown " << -lead / kRate
                                  << " s after it was heard";
  }
}

TEST(SenderOnASoundServer, NothingSoundsAfterEscHasEndedASend) {
  Listener l;
  l.st.Settings.SetWordsPerMinute(30);
  // Esc held down: found after a symbol has been heard, while the server
  // still holds the symbols queued after it.
  l.pc.Type("{Wait 0.6}{Esc}{Esc}{Esc}");
  SendMode mode = SendMode::ContinuousShow;
  SendMorseText(l.st, std::string(20, 'E'), mode);
  const size_t ended = l.HeardSamples();
  std::this_thread::sleep_for(Seconds(2 * kServerBuffer));
  const std::vector<float> heard = l.Samples();
  ASSERT_GT(heard.size(), ended);
  const ReadBack before =
      Read({heard.begin(), heard.begin() + static_cast<long>(ended)}, DitSeconds(l.st));
  EXPECT_FALSE(before.symbols.empty());
  EXPECT_TRUE(before.faults.empty()) << before.faults.front();
  // A card buffer may be on its way to the listener as the send ends.
  const auto after = heard.begin() + static_cast<long>(ended + VirtualCard::kFramesPerBuffer);
  const auto loud = std::find_if(after, heard.end(),
                                 [](float v) { return std::abs(v) > Synthesizer::kAmplitude / 4; });
  EXPECT_EQ(loud, heard.end()) << "a tone " << (loud - after) / kRate
                               << " s after the send had ended";
}

// Whether `piece` is what is heard of `symbol` cut off: its first elements,
// the last of them perhaps cut short (a dah cut reads as a dit).
bool PieceOf(const std::string& piece, const std::string& symbol) {
  if (piece.empty() || piece.size() > symbol.size()) return false;
  const size_t last = piece.size() - 1;
  return piece.compare(0, last, symbol, 0, last) == 0 &&
         (piece[last] == symbol[last] || piece[last] == '.');
}

TEST(SenderOnASoundServer, AStallOrADryServerSendsAgainOnlyTheSymbolItCut) {
  // A server that stops, or runs dry and plays on late, in the middle of a
  // send: the symbol the gap cut comes again whole, and none heard whole
  // before it does (in a test scored position by position an extra symbol
  // costs the candidate).
  struct Fault {
    const char* what;
    double at;       // seconds heard when it starts
    double seconds;  // how long it lasts
    bool dry;        // the server runs dry rather than stops
    bool cuts;       // it cuts a symbol, which goes again
    int streams;     // new streams it takes: a dropout on a short buffer needs none
  };
  const std::string text = "PARIS MORSE";
  for (const Fault& f : {
           // While its long buffer holds less than the most it may; the
           // longer one lasts beyond a stream's patience.
           Fault{"a stall", 2.5, 1.0, false, true, 1},
           Fault{"a long stall", 2.5, 4.0, false, true, 1},
           // Early in a send, on the short buffer: in the dah of the A, as
           // it ends (the rest of its falling edge alone would sound as a
           // dot of its own), and between the P and the A (the pause grows;
           // nothing goes again).
           Fault{"running dry in a tone", 0.55, 0.15, true, true, 0},
           Fault{"running dry as a tone ends", 0.6, 0.15, true, true, 0},
           Fault{"running dry between symbols", 0.39, 0.15, true, false, 0},
           // Longer than the long buffer holds.
           Fault{"running dry", 2.5, 0.5, true, true, 1},
       }) {
    Listener l(0.01, 0.6, 0.35);
    l.st.Settings.SetWordsPerMinute(30);
    std::thread fault([&] {
      while (l.HeardSamples() < static_cast<size_t>(f.at * kRate)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      if (f.dry) {
        l.Card().RunDry(f.seconds);
        return;
      }
      l.Card().Hold(true);
      std::this_thread::sleep_for(Seconds(f.seconds));
      l.Card().Hold(false);
    });
    SendMode mode = SendMode::ContinuousShow;
    SendMorseText(l.st, text, mode);
    fault.join();
    const ReadBack r = Read(l.Samples(), DitSeconds(l.st));
    // What was heard against what was sent: every symbol in order and whole,
    // and at most one piece of the symbol the fault cut (its last element may
    // be cut short), just before it comes whole.
    std::vector<std::string> sent;
    for (char ch : text) {
      if (ch != ' ') sent.push_back(Patterns(std::string(1, ch)).substr(0, PatternOf(ch).size()));
    }
    size_t next = 0;
    int pieces = 0;
    std::string misfits;
    for (size_t k = 0; k < r.symbols.size(); ++k) {
      const std::string& symbol = r.symbols[k];
      if (next < sent.size() && symbol == sent[next] && r.exact[k]) {
        ++next;
      } else if (next < sent.size() && PieceOf(symbol, sent[next]) && pieces == 0) {
        ++pieces;
        // Heard apart from the symbol whole, not run into it as a character
        // of the same word.
        EXPECT_GE(r.pauses[k], 6.5) << f.what << ": the piece " << symbol << " of " << sent[next];
      } else {
        misfits += symbol + " (symbol " + std::to_string(next) + ") ";
      }
    }
    EXPECT_EQ(next, sent.size()) << f.what << ": " << Joined(r.symbols);
    std::string faults;
    for (const auto& found : r.faults) faults += found + "; ";
    EXPECT_EQ(l.audio_.Stats().sentAgain, f.cuts ? 1 : 0) << f.what;
    EXPECT_EQ(l.audio_.Stats().reopens, f.streams) << f.what;
    EXPECT_TRUE(misfits.empty()) << f.what << ", heard besides: " << misfits << "\nin "
                                 << Joined(r.symbols) << "\n"
                                 << faults;
  }
}

TEST(SenderOnASoundServer, TheKeysOfPausedCopyAreReadOnlyOnceTheSymbolHasBeenHeard) {
  Listener l;
  // The keys arrive while the symbol is still being heard. What a key means
  // (dropped as typed too early, Esc, the answer) is judged once it has been
  // heard.
  std::vector<size_t> heardAtKey;
  l.pc.onKey = [&] { heardAtKey.push_back(l.HeardSamples()); };
  l.pc.Type("{Wait 0.01}XE{Esc}");
  SendMode mode = SendMode::PausedCopy;
  SendMorseText(l.st, "E", mode);
  const ReadBack r = Read(l.Samples(), DitSeconds(l.st));
  ASSERT_EQ(Joined(r.symbols), Patterns("E"));
  ASSERT_FALSE(heardAtKey.empty());
  const double due = r.ends[0] + 3 * DitSeconds(l.st) * kRate;
  EXPECT_GE(static_cast<double>(heardAtKey.front()) + VirtualCard::kFramesPerBuffer, due)
      << "read " << (due - static_cast<double>(heardAtKey.front())) / kRate
      << " s before the symbol was heard";
  EXPECT_NE(l.pc.Row(22).find("Score"), std::string::npos) << l.pc.Dump();
}

}  // namespace
}  // namespace keylark
