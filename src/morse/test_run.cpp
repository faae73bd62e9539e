/*
 * Surrounds a timed test with its start and finish screens. PrepareTestRun clears AnswerText,
 * offers Auto Speed to rescale ElementTicks, shows the mode's help, waits for ENTER twice, then
 * narrows the scroll region to rows 6 to 22 and takes the start time. After the last symbol,
 * FinishTestRun records the elapsed time, sets TestSendingDone, and passes keys to CopyCollector
 * until the copy ends in a carriage return, which it removes before cleaning the copy.
 */
#include "morse/test_run.h"

#include <cctype>

#include "core/format.h"
#include "core/frame.h"
#include "guidance/help.h"
#include "guidance/hints.h"
#include "morse/alphabet.h"
#include "morse/sender.h"
#include "platform/key_text.h"
#include "platform/upper_case.h"
#include "toolkit/window.h"

namespace keylark {

// Each element counts 2 units for an 'i' and 4 for anything else, a blank counts 4, and every
// character adds 2 more. So a blank comes to 6, and a two-element pattern with one 'i' comes to 2
// + 4 + 2 = 8.
double AutoSpeedUnits(const std::string& text) {
  double units = 0;
  for (char raw : text) {
    const char c = UpperChar(raw);
    if (c == ' ') {
      units += 4;
    } else {
      for (char e : PatternOf(c)) units += e == 'i' ? 2 : 4;
    }
    units += 2;
  }
  return units;
}

namespace {

void AutoSpeed(ProgramState& st, const std::string& text, float& savedTicks) {
  Settings& s = st.Settings;
  DrawDialog(st.Screen(), {.top = 7, .left = 15, .bottom = 16, .right = 65}, " AUTO SPEED ");
  st.WriteAt(9, 19, "Please stand by . . .");
  const double units = AutoSpeedUnits(text);
  // A zero dit length leaves savedTicks as the caller passed it.
  if (s.ElementTicks != 0) savedTicks = s.ElementTicks;
  const float estimated = s.ElementTicks * static_cast<float>(units) / 17.77F;
  // Groups are six characters each: 600 characters give 100 groups, and at 30 wpm 100 / 30 * 60 =
  // 200 is required.
  const float groups = static_cast<float>(text.size()) / 6.0F;
  const float required = groups / static_cast<float>(s.WordsPerMinute) * 60.0F;
  // An empty text has no estimate; the timing then stays as it is.
  const float adjusted = estimated > 0 ? required * s.ElementTicks / estimated : s.ElementTicks;
  st.At(9, 19);
  st.WriteLine("This test estimated time: " + FixedText(estimated, 6, 1));
  st.At(10, 19);
  st.WriteLine(FixedText(groups, 5, 1) + " at" + NumberText(s.WordsPerMinute) +
               "wpm require : " + FixedText(required, 6, 1));
  st.WriteAt(12, 19, "Due to the random length of Morse symbols,");
  st.WriteAt(13, 19, "do you want Auto Speed to adjust this test");
  st.WriteAt(14, 19, "to" + NumberText(s.WordsPerMinute) + "w.p.m?  <Y>es_<N>o?");
  const std::string k = st.Pc().WaitKey();
  // Only Y, in either case, applies the adjusted timing; any other key keeps the current one. The
  // figures are shown in both cases.
  if (UpperCase(k) == "Y") s.ElementTicks = adjusted;
  st.Normal();
}

// Waits for ENTER; Esc leaves when the system is not secured.
bool WaitForEnter(ProgramState& st) {
  // Keys other than ENTER, and Esc on a secured system, are read and dropped.
  for (;;) {
    const std::string k = st.Pc().WaitKey();
    if (k == "\r") return true;
    if (k == key::kEscText && st.SystemSecured == 0) return false;
  }
}

}  // namespace

bool PrepareTestRun(ProgramState& st, const std::string& text, SendMode mode, float& savedTicks,
                    double& startTime) {
  st.Colour(15, st.ColourScheme.HintBackground);
  ClearRows(st, 24, 25);
  st.WriteAt(24, 7, " Type only alphanumerics until finished: then <ENTER> to edit.");
  st.WriteAt(25, 7,
             std::string(" <Backspace> may be used but will produce ") + '\b' +
                 " (auto-corrected later). ");
  st.Normal();
  st.AnswerText.clear();
  AutoSpeed(st, text, savedTicks);
  ClearRows(st, 6, 22);
  int row = 6;
  if (mode == SendMode::LongTestCopy) {
    ShowHelpSection(st, "30", "31", row);
  } else {
    ShowHelpSection(st, "31", "32", row);
  }
  st.Colour(23, st.ColourScheme.NormalBackground);
  st.WriteAt(21, 49, "Twice");
  // Two ENTERs are needed to start. Esc at either prompt returns false, and any Auto Speed change
  // stays in ElementTicks; savedTicks carries the earlier value out.
  if (!WaitForEnter(st)) return false;
  st.WriteAt(21, 49, "Once more . . .");
  if (!WaitForEnter(st)) return false;
  st.Normal();
  st.Screen().SetScrollRegion(6, 22);
  ClearRows(st, 6, 22);
  st.At(6, 1);
  st.Screen().ShowCursor(true);
  startTime = st.Pc().SecondsSinceMidnight();
  st.TestStartedAt = startTime;
  st.TestSendingDone = false;
  return true;
}

void FinishTestRun(ProgramState& st, SendMode& mode, double startTime) {
  double elapsed = st.Pc().SecondsSinceMidnight() - startTime;
  // A start of 86390 and an end of 10 give -86380, and adding 86400 gives 20 seconds.
  if (elapsed < 0) elapsed += 86400;  // the test ran over midnight
  // From here the time is the test's, whenever its answers are kept.
  st.LastTestSeconds = elapsed;
  st.TestSendingDone = true;
  TextScreen& s = st.Screen();
  // The cursor is saved before the prompt is drawn on row 5 and put back afterwards, so typing
  // continues where it left off.
  const int row = s.CursorRow();
  const int column = s.CursorColumn();
  s.SetScrollRegion(5, 23);
  ClearRows(st, 5, 5);
  st.Colour(st.ColourScheme.MarkerForeground, 7);
  st.At(5, 10);
  st.WriteLine(" Finish your typing, then <ENTER>: you may edit later . . . ");
  st.Normal();
  st.At(row, column);
  // The loop ends only when CopyCollector has left a carriage return as the last character. Keys
  // that are not extended are uppercased first. Only that last return is popped; earlier ones stay
  // in the copy.
  while (st.AnswerText.empty() || st.AnswerText.back() != '\r') {
    std::string k = st.Pc().WaitKey();
    if (!key::IsExtended(k)) {
      for (auto& c : k) c = UpperChar(c);
    }
    CopyCollector(st, k);
  }
  st.AnswerText.pop_back();
  ClearRows(st, 5, 5);
  CleanTypedText(st.AnswerText);
  s.SetScrollRegion(3, 25);
  mode = SendMode::Finished;
}

}  // namespace keylark
