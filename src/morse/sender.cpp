#include "morse/sender.h"

#include <cctype>
#include <cmath>
#include <utility>
#include <vector>

#include "core/format.h"
#include "core/frame.h"
#include "guidance/hints.h"
#include "morse/alphabet.h"
#include "morse/test_run.h"
#include "platform/key_text.h"
#include "platform/upper_case.h"

namespace keylark {
namespace {

enum class Answer { Correct, Again, Escape };

struct SendState {
  Ticks dit{};
  Ticks dah{};
  int copyRow = kCopyFirstRow;
  int copyColumn = 10;
  bool escaped = false;         // Esc heard after a symbol in continuous showing
  double* startTime = nullptr;  // a test's start, taken when its sound begins
};

void NextCopyRow(ProgramState& st, SendState& s) {
  s.copyColumn = 10;
  ++s.copyRow;
  if (s.copyRow > kCopyLastRow) {
    ClearRows(st, kCopyFirstRow, kCopyLastRow);
    s.copyRow = kCopyFirstRow;
  }
}

void ShowBlankSpaceCue(ProgramState& st) {
  st.Screen().ShowCursor(false);
  st.Colour(st.ColourScheme.MarkerForeground, 7);
  st.At(21, 10);
  st.WriteLine(" BLANK SPACE = PRESS <SPACEBAR> ");
  st.Normal();
}

// The rising sweep that follows the cue.
void AddBlankSpaceSweep(std::vector<Tone>& tones) {
  for (int f = 400; f <= 7000; f += 50) tones.push_back({static_cast<double>(f), Ticks(30.0 / f)});
}

Answer AnswerStep(ProgramState& st, SendState& s, char ch) {
  std::string u;
  do {
    u = st.Pc().WaitKey();
  } while (key::IsExtended(u));  // arrows and function keys are no answer
  u = UpperCase(u);
  if (u == "[") {
    st.At(15, 10);
    st.Write("Type letters, then <ENTER>: Closing bracket optional.[");
    u = "[" + UpperCase(st.Pc().ReadLine(true));
    if (u.back() != ']') u += "]";
    ClearRows(st, 15, 15);
  }
  NormaliseText(st, u);
  const std::string n = st.NormalisedText;
  if (n == std::string(1, ch)) {
    st.CorrectCount += 1;
    const std::string shown = DisplayFormOf(std::string(1, ch));
    st.WriteAt(s.copyRow, s.copyColumn, shown);
    s.copyColumn += static_cast<int>(DisplayFormOf(n).size());
    if (ch == ' ') {
      st.Screen().ShowCursor(false);
      st.WriteAt(21, 10, std::string(32, ' '));
    }
    const std::string nForm = DisplayFormOf(n);
    // The copy goes on below after a blank or a prosign near the row's end,
    // and after anything at its end.
    const bool wordEnd = nForm == " " || nForm.back() == ']';
    if (s.copyColumn >= 75 || (s.copyColumn >= 65 && wordEnd)) NextCopyRow(st, s);
    return Answer::Correct;
  }
  if (n == "\b") {
    st.RepeatCount += 1;
    ClearRows(st, 21, 21);
    return Answer::Again;
  }
  if (n == key::kEscText) {
    ShowScoreSummary(st, st.CorrectCount, st.WrongCount, st.RepeatCount);
    return Answer::Escape;
  }
  ClearRows(st, 21, 21);
  st.Pc().PlayTone(200, 4 * s.dah);
  // A symbol gap, so that the symbol sent again is not heard as part of the
  // error tone.
  st.Pc().PlayTone(kSilentFrequency, 3 * s.dit);
  st.WrongCount += 1;
  return Answer::Again;
}

// The symbol goes to the sound as a whole; the code bars, the cue and the
// keys of a test's copy each wait until the sound is heard up to their place.
void SendSymbol(ProgramState& st, SendState& s, char ch, SendMode mode) {
  Platform& pc = st.Pc();
  const double f = st.Settings.ToneFrequency;
  const bool cue = mode == SendMode::PausedCopy || mode == SendMode::SoundOnly;
  std::vector<Tone> tones;
  std::vector<std::pair<KeyingKind, int>> places;  // each step and its last tone
  for (const KeyingStep& step : KeyingOf(ch, s.dit)) {
    tones.push_back({step.KeyDown() ? f : kSilentFrequency, step.ticks});
    places.emplace_back(step.kind, static_cast<int>(tones.size()));
    if (step.kind == KeyingKind::WordSpace && cue) AddBlankSpaceSweep(tones);
  }
  pc.PlaySymbol(tones);
  if (s.startTime != nullptr) {
    // A test's time runs from its first tone as heard.
    pc.WhenHeard([&st, start = s.startTime] { *start = st.Pc().HeardAt(); }, 0);
    s.startTime = nullptr;
  }
  int barColumn = 10;
  for (const auto& [kind, tone] : places) {
    const bool keyDown = kind == KeyingKind::Dit || kind == KeyingKind::Dah;
    if (kind == KeyingKind::WordSpace && cue) {
      pc.WhenHeard([&st] { ShowBlankSpaceCue(st); }, tone);
    } else if (!keyDown) {
      continue;
    } else if (st.Settings.VideoFlag == 1) {
      const bool dit = kind == KeyingKind::Dit;
      pc.WhenHeard(
          [&st, dit, barColumn] {
            st.Colour(st.ColourScheme.CodeBarForeground, 7);
            st.WriteAt(21, barColumn, std::string(dit ? 3 : 9, ' '));
            st.Normal();
          },
          tone);
      barColumn += dit ? 6 : 12;
    } else if (mode == SendMode::TestCopy || mode == SendMode::LongTestCopy) {
      // Only a test's copy is taken while the code sounds. In the other
      // modes a key stays in the queue for the step that reads it (the
      // answer, or the check for Esc), as it does with the code drawn.
      pc.WhenHeard(
          [&st] {
            std::string keys = st.Pc().PollKey();
            if (!key::IsExtended(keys)) keys = UpperCase(keys);
            if (!keys.empty()) CopyCollector(st, keys);
          },
          tone);
    }
  }
}

void ShowStartHint(ProgramState& st, SendMode mode) {
  switch (mode) {
    case SendMode::TestCopy:
    case SendMode::PausedCopy:
    case SendMode::GroupSend:
      ShowHint(st, hint::kQuickKeys);
      break;
    case SendMode::ContinuousShow:
      ShowHint(st, st.FilePracticeMode == FilePracticeMode::Listen ? hint::kHoldEscToAbort
                                                                   : hint::kQuickKeys);
      break;
    default:
      break;
  }
}

// Sends one character of the text: in paused copying again and again until
// the learner answers it, in continuous showing followed by its echo. False
// when Esc ends the sending.
bool SendCharacter(ProgramState& st, SendState& s, char ch, SendMode mode) {
  for (;;) {
    SendSymbol(st, s, ch, mode);
    if (mode != SendMode::PausedCopy && mode != SendMode::ContinuousShow) return true;
    if (mode == SendMode::ContinuousShow) {
      // The next symbol is queued while this one still sounds; its echo, and
      // Esc, wait until it has been heard.
      st.Pc().WhenHeard([&st, &s, ch] {
        if (s.escaped) return;
        if (!st.Pc().PollKey().empty() && st.Pc().PollKey() == key::kEscText) {
          st.Pc().FlushKeys();
          s.escaped = true;
          return;
        }
        const std::string shown = DisplayFormOf(std::string(1, ch));
        st.WriteAt(s.copyRow, s.copyColumn, shown);
        s.copyColumn += static_cast<int>(shown.size());
        if (s.copyColumn >= 75) NextCopyRow(st, s);
      });
      return !s.escaped;
    }
    st.Pc().WaitHeard();
    if (!st.Pc().PollKey().empty() && st.Pc().PollKey() == key::kEscText) {
      st.Pc().FlushKeys();
      return false;
    }
    const Answer answer = AnswerStep(st, s, ch);
    if (answer == Answer::Correct) return true;
    if (answer == Answer::Escape) return false;
  }
}

}  // namespace

std::vector<KeyingStep> KeyingOf(char symbol, Ticks dit) {
  std::vector<KeyingStep> steps;
  if (symbol == ' ') {
    steps.push_back({KeyingKind::WordSpace, 4 * dit});
  } else {
    for (char element : PatternOf(symbol)) {
      const bool isDit = element == 'i';
      steps.push_back({isDit ? KeyingKind::Dit : KeyingKind::Dah, isDit ? dit : 3 * dit});
      steps.push_back({KeyingKind::ElementGap, dit});
    }
  }
  steps.push_back({KeyingKind::SymbolGap, 2 * dit});
  return steps;
}

void CopyCollector(ProgramState& st, std::string& keys) {
  // Extended keys (arrows and the like) are not part of a copy.
  if (!key::IsExtended(keys)) {
    for (char c : keys) {
      // Only typed text, ENTER and Backspace belong to a copy: Esc and the
      // other control keys would reach the result file and the printer.
      const auto byte = static_cast<unsigned char>(c);
      if ((byte < 32 || byte == 127) && c != '\r' && c != key::kBackspace) continue;
      if (c == '\r') {
        st.Screen().NewLine();
      } else {
        st.Write(std::string(1, c));
      }
      st.AnswerText.push_back(c);
    }
  }
  keys.clear();
}

void ShowScoreSummary(ProgramState& st, float& correct, int& wrong, int& repeats) {
  // A correct count below one is the stand-in an earlier summary left for
  // nothing answered: it counts as no answer here too, so that nothing
  // answered scores 0 % however often the summary is shown.
  float total = static_cast<float>(wrong) + std::floor(correct) + static_cast<float>(repeats);
  if (total == 0.0F) total = 0.01F;
  if (correct == 0.0F) correct = 0.000001F;
  ClearRows(st, 21, 22);
  st.At(21, 10);
  st.WriteLine("Out of" + NumberText(std::floor(total)) + "symbols sent," +
               NumberText(std::floor(correct)) + "were correct first time," + NumberText(wrong) +
               "were wrong.");
  std::string line = "Score =" + NumberText(std::floor(correct * 100.0F / total)) + "% correct";
  if (repeats != 0) line += ", with" + NumberText(repeats) + "requests for repeats.";
  st.At(22, 10);
  st.WriteLine(line);
}

void SendMorseText(ProgramState& st, const std::string& text, SendMode& mode) {
  Settings& settings = st.Settings;
  if (settings.VideoText.rfind("ON", 0) == 0) settings.VideoFlag = 1;
  SendState s;
  s.dit = Ticks(settings.ElementTicks);
  s.dah = 3 * s.dit;
  st.Screen().ShowCursor(false);
  ShowStartHint(st, mode);
  st.CorrectCount = 0;
  st.WrongCount = 0;
  st.RepeatCount = 0;
  float savedTicks = 0;
  // Auto Speed changes the dit length for one test only.
  auto restoreSpeed = [&] {
    if (savedTicks != 0) settings.ElementTicks = savedTicks;
  };
  double startTime = 0;
  const bool testMode = mode == SendMode::TestCopy || mode == SendMode::LongTestCopy;
  if (testMode) {
    if (!PrepareTestRun(st, text, mode, savedTicks, startTime)) {
      restoreSpeed();
      return;
    }
    s.dit = Ticks(settings.ElementTicks);
    s.dah = 3 * s.dit;
    s.startTime = &startTime;
  }
  st.Pc().FlushKeys();
  for (char raw : text) {
    // The bars of the symbol before go once it has been heard.
    if (settings.VideoFlag != 0) st.Pc().WhenHeard([&st] { ClearRows(st, 21, 21); });
    if (s.escaped || !SendCharacter(st, s, UpperChar(raw), mode)) {
      // What was queued after the symbol Esc followed is not heard.
      st.Pc().DropSound();
      restoreSpeed();
      return;
    }
  }
  // The send ends when its last tone has been heard: what follows, and a
  // test's time, go by the sound.
  st.Pc().WaitHeard();
  if (s.escaped) {
    restoreSpeed();
    return;
  }
  restoreSpeed();
  if (testMode) {
    FinishTestRun(st, mode, startTime);
  } else if (mode == SendMode::PausedCopy || mode == SendMode::GroupSend) {
    ShowScoreSummary(st, st.CorrectCount, st.WrongCount, st.RepeatCount);
  }
}

}  // namespace keylark
