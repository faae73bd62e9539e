#include <cctype>

#include "core/frame.h"
#include "guidance/help.h"
#include "guidance/hints.h"
#include "guidance/messages.h"
#include "guidance/paged_text.h"
#include "morse/alphabet.h"
#include "morse/sender.h"
#include "platform/disk/files.h"
#include "platform/key_text.h"
#include "platform/platform_error.h"
#include "platform/upper_case.h"
#include "practice/practice.h"
#include "services/errors.h"
#include "settings/setup.h"

namespace keylark {
namespace {

// Rows of the echo in individual mode; past the last the area starts again.
constexpr int kEchoFirstRow = 12;
constexpr int kEchoLastRow = 23;
// Rows where a new group is typed.
constexpr int kTypeFirstRow = 13;
constexpr int kTypeLastRow = 23;
// Rows and width of the last group shown again: columns 10 to 80, above the
// rows a message prompt blanks.
constexpr int kLastGroupFirstRow = 10;
constexpr int kLastGroupLastRow = 22;
constexpr size_t kGroupWidth = 71;

std::string UpperKey(const std::string& k) {
  return key::IsExtended(k) ? k : UpperCase(k);
}

void IndividualMode(ProgramState& st) {
  ClearRows(st, 8, 8);  // the longer question stood here
  st.WriteAt(8, 10, "Individual letters/characters....");
  st.WriteAt(10, 10, "Type in a letter or punctuation mark....");
  int row = kEchoFirstRow;
  int column = 10;
  auto nextRow = [&] {
    column = 10;
    if (++row > kEchoLastRow) {
      ClearRows(st, kEchoFirstRow, kEchoLastRow);
      row = kEchoFirstRow;
    }
  };
  for (;;) {
    ShowHint(st, hint::kTypeYourChoice);
    std::string k = UpperKey(st.Pc().WaitKey());
    if (k == key::kEscText) return;
    // Arrows, function keys and Backspace have no Morse of their own.
    if (key::IsExtended(k) || k == "\b") continue;
    std::string text = k;
    if (k == "[") {
      const int bracketColumn = column;
      st.WriteAt(row, column, "[");
      ++column;
      bool closed = false;
      for (int n = 0; n < 4 && !closed; ++n) {
        std::string j = UpperKey(st.Pc().WaitKey());
        if (key::IsExtended(j)) j = " ";
        if (j == "\r") j = "]";
        text += j;
        if (column <= 80) st.WriteAt(row, column, j);
        ++column;
        closed = j == "]";
      }
      if (closed) {
        const int width = std::min(static_cast<int>(text.size()), 81 - bracketColumn);
        st.WriteAt(row, bracketColumn, std::string(static_cast<size_t>(width), ' '));
        column = bracketColumn;
      } else {
        ++column;
      }
      if (column >= 71) nextRow();
    }
    std::string shown = " ";
    if (text != " ") {
      NormaliseText(st, text);
      const std::string normal = st.NormalisedText;
      SendMode mode = SendMode::SoundOnly;
      SendMorseText(st, normal, mode);
      shown = DisplayFormOf(normal);
    }
    st.WriteAt(row, column, shown.substr(0, static_cast<size_t>(81 - column)));
    column += static_cast<int>(shown.size());
    if (column >= 71) nextRow();
  }
}

// Reads GROUP.DAT; false when it is missing. Shows the lines from row 10 when
// `show` is set.
bool ReadGroup(ProgramState& st, std::string& groupText, bool show) {
  groupText.clear();
  std::vector<std::string> lines;
  const bool read =
      Guarded(st, [&] { lines = st.Files().ReadLines(kGroupFileName, kGroupFileLimit); });
  if (!read) {
    st.ErrorClass = ErrorClass::None;
    return false;
  }
  // A line longer than a row goes on in the rows below, as it did while it
  // was typed; a group longer than the rows is shown page by page.
  PagedRows shown(st, kLastGroupFirstRow, kLastGroupLastRow);
  for (const auto& line : lines) {
    for (size_t at = 0; show && (at == 0 || at < line.size()); at += kGroupWidth) {
      if (!shown.Write(10, line.substr(at, kGroupWidth))) show = false;
    }
    groupText += line;
  }
  return true;
}

void TypeNewGroup(ProgramState& st, std::string& groupText) {
  ClearRows(st, 8, 23);
  ShowHelpFrom(st, "8", "9", 10);
  ShowHint(st, hint::kEnterTwiceWhenComplete);
  std::string contents;
  std::string typed;
  int row = kTypeFirstRow;
  st.Screen().ShowCursor(true);
  for (;;) {
    st.At(row, 10);
    const std::string line = st.Pc().ReadLine(true);
    if (line.empty()) break;
    contents += line + "\r\n";
    typed += line;
    // A line longer than its row went on below: the next starts under all of it.
    const int lastRow = st.Screen().CursorRow();
    row = lastRow + 1;
    if (row > kTypeLastRow) {
      // A line that reached the hint rows is cleared from them too.
      if (lastRow > kTypeLastRow) ShowHint(st, hint::kEnterTwiceWhenComplete);
      ClearRows(st, kTypeFirstRow, kTypeLastRow);
      row = kTypeFirstRow;
    }
  }
  st.Screen().ShowCursor(false);
  if (Guarded(st, [&] { st.Files().WriteWhole(kGroupFileName, contents); })) {
    ReadGroup(st, groupText, false);
  } else {
    // The group is played as typed even when it could not be kept.
    groupText = typed;
  }
  st.ErrorClass = ErrorClass::None;
}

void GroupMode(ProgramState& st) {
  ClearRows(st, 8, 8);
  st.WriteAt(8, 10, "Groups, messages, etc . . .");
  st.WriteAt(9, 10, "Your last group was:-");
  std::string groupText;
  bool typeNew = true;
  if (ReadGroup(st, groupText, true) && !groupText.empty()) {
    ShowHint(st, hint::kRetype);
    typeNew = UpperCase(st.Pc().WaitKey()) == "R";
  }
  for (;;) {
    if (typeNew) TypeNewGroup(st, groupText);
    ClearRows(st, 8, 23);
    typeNew = true;
    if (!groupText.empty()) break;
  }
  NormaliseText(st, groupText);
  groupText = st.NormalisedText;
  SendMode playMode = SendMode::PausedCopy;
  st.WriteAt(8, 10, "Pause to type each symbol when sent, or send <C>ontinuous?");
  ShowHint(st, hint::kContinuousOrBetweenSymbols);
  if (UpperCase(st.Pc().WaitKey()) == "C") {
    playMode = SendMode::ContinuousShow;
    st.WriteAt(8, 10, "Insert Spaces?" + std::string(53, ' '));
    AskInsertSpaces(st, groupText);
  }
  ClearRows(st, 8, 22);
  ShowMessage(st, msg::kReadyToGo);
  for (;;) {
    if (playMode == SendMode::PausedCopy) {
      st.WriteAt(19, 10, "Press <BACKSPACE> to repeat, <ESC> to stop....");
    }
    SendMode mode = playMode;
    SendMorseText(st, groupText, mode);
    ShowHint(st, hint::kPlayAgain);
    ClearRows(st, 19, 19);
    for (;;) {
      const std::string k = st.Pc().WaitKey();
      if (k == key::kEscText) return;
      if (k == "\r") break;
    }
    ClearRows(st, 9, 23);
  }
}

}  // namespace

void RunTypeAndListen(ProgramState& st) {
  OfferChanges(st, [&] {
    ClearRows(st, 3, 23);
    ShowTitleLine(st, "+++++ TYPE AND LISTEN +++++", 1, 4);
    st.WriteAt(6, 19, SettingsLine(st.Settings, " : Tone = ", " : Video =  "));
    st.WriteAt(8, 10, "Do you want to make any changes? Yes/No");
  });
  ShowHint(st, hint::kCharactersOrGroups);
  ClearRows(st, 7, 22);
  for (;;) {
    st.WriteAt(8, 10, "Type the letters <I>ndividually or in <G>roups?");
    const std::string k = st.Pc().PollKey();
    if (k.empty()) {
      st.Pc().Idle();
      continue;
    }
    const std::string u = UpperKey(k);
    if (u == "I") {
      IndividualMode(st);
      return;
    }
    if (u == "G") {
      GroupMode(st);
      return;
    }
    if (u == key::kEscText) return;
  }
}

}  // namespace keylark
