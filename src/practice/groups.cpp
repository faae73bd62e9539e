#include <cctype>
#include <utility>

#include "core/format.h"
#include "core/frame.h"
#include "guidance/help.h"
#include "guidance/hints.h"
#include "guidance/messages.h"
#include "morse/alphabet.h"
#include "morse/sender.h"
#include "platform/key_text.h"
#include "platform/upper_case.h"
#include "practice/practice.h"
#include "services/random_text.h"
#include "settings/setup.h"

namespace keylark {
namespace {

void DrawSelectionScreen(ProgramState& st) {
  static const char* kLabels[9] = {"          all dits (or nearly!)",
                                   "           all dahs (or nearly!)",
                                   "         all start with dit dah",
                                   "      mostly start with dit dit",
                                   "             all start with dah",
                                   "             all start with dah",
                                   " common pro-signs",
                                   "                others",
                                   "Your choices for extra practice...."};
  ClearRows(st, 3, 24);
  ShowTitleLine(st, "++++ RANDOM PRACTICE GROUPS ++++", 1, 4);
  ShowHelpFrom(st, "6", "7", 5);
  for (int k = 1; k <= 9; ++k) {
    std::string row = std::to_string(k) + " = " + st.PracticeGroupSets[k];
    if (k < 9 || st.PracticeGroupSets[9].empty()) row += kLabels[k - 1];
    st.WriteAt(10 + k, 18, row.substr(0, 63));
  }
  ShowHint(st, hint::kGroupChoice);
}

}  // namespace

std::string MakePracticePool(const std::string& selection) {
  if (selection.empty()) return {};
  std::string pool;
  while (pool.size() < kPracticePoolSize) {
    std::string doubled = pool;
    doubled += pool;
    doubled += selection;
    pool = std::move(doubled);
  }
  pool.resize(kPracticePoolSize);
  return pool;
}

namespace {

// Sends the group until the learner answers: Backspace or Enter send it again
// (each time counting its symbols as repeats). Returns the first key of the
// answer, or Esc.
std::string SendUntilAnswered(ProgramState& st, const std::string& group, bool spaced,
                              int& repeats) {
  ShowHint(st, hint::kQuickKeys);
  for (;;) {
    SendMode mode = SendMode::GroupSend;
    SendMorseText(st, group, mode);
    ShowHint(st, hint::kQuickKeys);
    ShowHelpFrom(st, spaced ? "14" : "13", spaced ? "15" : "14", 10);
    ClearRows(st, 17, 22);
    std::string k;
    do {
      k = st.Pc().WaitKey();
    } while (key::IsExtended(k));  // arrows and function keys start no answer
    if (k != "\b" && k != "\r") return k;
    repeats += static_cast<int>(group.size());
  }
}

// Reads the rest of the answer after its first key, shows it under what was
// sent with the wrong symbols highlighted, and counts them.
void CompareAnswer(ProgramState& st, const std::string& group, const std::string& first,
                   bool spaced, float& right, int& wrong) {
  const std::string k = UpperCase(first);
  st.WriteAt(10, 68, k);
  st.Screen().ShowCursor(true);
  std::string answer = k + st.Pc().ReadLine(true);
  st.Screen().ShowCursor(false);
  NormaliseText(st, answer);
  std::string normal = st.NormalisedText;
  if (spaced) {
    InsertSpaces(st, normal);
    normal = st.SpacedText;
  }
  const std::string sent = DisplayFormOf(group);
  const std::string typed = DisplayFormOf(normal);
  ClearRows(st, 10, 14);
  st.WriteAt(10, 10, "This was sent:-  " + sent);
  st.WriteAt(12, 10, "This was your answer:-  ");
  right = 0;
  wrong = 0;
  for (size_t i = 0; i < typed.size(); ++i) {
    if (i >= sent.size() || typed[i] != sent[i]) {
      st.Colour(st.ColourScheme.HighlightForeground, st.ColourScheme.HighlightBackground);
      ++wrong;
    } else {
      st.Normal();
      right += 1;
    }
    // The answer may be longer than the row: it stops at the screen's edge.
    if (st.Screen().CursorRow() == 12 && !st.Screen().PendingWrap()) {
      st.Write(std::string(1, typed[i]));
    }
  }
  st.Normal();
}

enum class Selection { Chosen, Again, Leave };

// The learner types the numbers of the sets to practise, then Enter: their
// characters go to `selection`. E or 9 with no set 9 asks for the learner's own
// set first (Again), as does any other key; Esc leaves.
Selection ChooseSets(ProgramState& st, std::string& selection) {
  std::string& userSet = st.PracticeGroupSets[9];
  DrawSelectionScreen(st);
  int echoColumn = 51;
  st.Screen().ShowCursor(false);
  st.WriteAt(21, 10, "Type the Group number(s), then <ENTER> - ");
  for (;;) {
    std::string k = st.Pc().WaitKey();
    if (k == key::kEscText) return Selection::Leave;
    if (k == "\r") return Selection::Chosen;
    k = UpperCase(k);
    if (k == "E") {
      userSet.clear();
      k = "9";
    }
    if (k.size() == 1 && k[0] >= '1' && k[0] <= '9' && !(k == "9" && userSet.empty())) {
      st.Screen().ShowCursor(false);
      st.WriteAt(21, echoColumn, k + ",");
      echoColumn += 3;
      selection += st.PracticeGroupSets[k[0] - '0'];
      // The echo stops at the screen's edge; the choice still counts.
      if (echoColumn > 78) echoColumn = 78;
      continue;
    }
    if (k == "9") {
      ClearRows(st, 21, 23);
      st.At(21, 10);
      st.Screen().ShowCursor(true);
      st.Write("Type your selection for Group 9, then <ENTER> :-");
      userSet = UpperCase(st.Pc().ReadLine(true));
      st.Screen().ShowCursor(false);
    }
    return Selection::Again;
  }
}

// A digit is the group length; Enter is single symbols.
int AskGroupLength(ProgramState& st) {
  ShowHint(st, hint::kNumberOrSingleCharacters);
  int groupLength = 0;
  while (groupLength == 0) {
    const std::string k = st.Pc().WaitKey();
    if (k == "\r") groupLength = 1;
    if (k.size() == 1 && k[0] >= '1' && k[0] <= '9') groupLength = k[0] - '0';
  }
  ClearRows(st, 7, 10);
  st.WriteAt(
      6, 19,
      "Sending in groups of" + (groupLength == 1 ? std::string(" single symbols. . .")
                                                 : NumberText(groupLength) + "symbols. . ."));
  return groupLength;
}

// Sends the practice text symbol by symbol, or group by group after the
// spaces question; false when the learner left with Esc.
bool Practise(ProgramState& st, std::string& practiceText, int groupLength) {
  std::string answerKey;
  if (groupLength > 1) {
    st.WriteAt(9, 10, "Insert Spaces? - see Help.");
    answerKey = AskInsertSpaces(st, practiceText);
    if (answerKey == "I") {
      ClearRows(st, 7, 7);
      st.WriteAt(5, 17, SettingsLine(st.Settings, " + spaces: Tone = "));
    }
    ClearRows(st, 9, 20);
  }
  ShowHelpFrom(st, "11", "12", 17);
  ShowMessage(st, msg::kQuickKeysToCome);
  if (groupLength > 1) {
    PracticeGroupByGroup(st, practiceText, groupLength, answerKey);
    return true;
  }
  SendMode mode = SendMode::PausedCopy;
  SendMorseText(st, practiceText, mode);
  ShowHint(st, hint::kMoreRandomGroups);
  return st.Pc().WaitKey() != key::kEscText;
}

}  // namespace

void PracticeGroupByGroup(ProgramState& st, const std::string& text, int& groupLength,
                          const std::string& answerKey) {
  const bool spaced = answerKey == "I";
  if (spaced) groupLength *= 2;
  ClearRows(st, 7, 22);
  float right = 0;
  int wrong = 0;
  for (size_t p = 0; p < text.size(); p += static_cast<size_t>(groupLength)) {
    const std::string group = text.substr(p, static_cast<size_t>(groupLength));
    int repeats = 0;
    const std::string k = SendUntilAnswered(st, group, spaced, repeats);
    if (k != key::kEscText) CompareAnswer(st, group, k, spaced, right, wrong);
    ShowScoreSummary(st, right, wrong, repeats);
    ShowHintText(st, " Press any key for next group, <ESC> to terminate.... ");
    if (st.Pc().WaitKey() == key::kEscText) return;
    ClearRows(st, 10, 22);
  }
}

void RunPracticeGroups(ProgramState& st) {
  std::string& set8 = st.PracticeGroupSets[8];
  set8 += '"';
  if (set8.size() > 16) set8.resize(16);
  for (;;) {
    std::string selection;
    const Selection chosen = ChooseSets(st, selection);
    if (chosen == Selection::Leave) return;
    if (chosen == Selection::Again || selection.empty()) continue;
    OfferChanges(st, [&] {
      ShowTitleLine(st, "GROUP PRACTICE - ( " + selection + " )", 1, 4);
      ClearRows(st, 5, 23);
      st.WriteAt(5, 19, SettingsLine(st.Settings, " : Tone = ", " : Video =  "));
      st.WriteAt(7, 17, "Do you want to make any changes?  <Y>es/<N>o");
    });
    ClearRows(st, 6, 7);
    ShowHelpFrom(st, "12", "13", 7);
    const int groupLength = AskGroupLength(st);
    NormaliseText(st, selection);
    selection = st.NormalisedText;
    // A selection of nothing sendable (a learner's set of escapes, say) has no pool.
    if (selection.empty() || selection == key::kEscText || selection == "\b") continue;
    std::string practiceText = MakeRandomText(st, MakePracticePool(selection));
    if (!Practise(st, practiceText, groupLength)) return;
  }
}

}  // namespace keylark
