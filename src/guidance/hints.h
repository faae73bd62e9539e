// The hint line on rows 24 and 25: which keys act at this moment.
#pragma once

#include <string>
#include <string_view>

#include "core/program_state.h"
#include "guidance/table_code.h"

namespace keylark {

// The codes of the hint table, in the order it compares them (their texts are
// in hints.cpp). A code is a hint's short name: the screen that shows it
// ("DisTest" the results review, "Edit" the editor, "QK" the QuickKeys while
// copying) or its first words ("Chg" make changes, "Pl" play it again). The
// table holds "AM", "EscMM", "Cho", "Accept", "FileName" and "H" although no
// screen passes them: they are part of the system's hint table all the same.
inline constexpr std::string_view kHintCodes[] = {
    "DisTest", "Version 3", "2",    "Any", "A+B",    "AM",       "C", "EscMM", "FileM",
    "QK",      "Cho",       "ChoN", "Chg", "Accept", "FileName", "H", "IG",    "Insert",
    "Dsp",     "Abort",     "Pl",   "RG",  "RT",     "SC",       "T", "Ty",    "Edit",
};

// A code of the hint table; a text of the caller's own goes to ShowHintText.
using HintCode = TableCode<kHintCodes>;

// Each hint by what it asks for; the values are the system's own codes, which
// a text passed to ShowHintText may still name.
namespace hint {
inline constexpr HintCode kScrollResultsOrPrint = "DisTest";
inline constexpr HintCode kMenuKeys = "Version 3";
inline constexpr HintCode kEnterTwiceWhenComplete = "2";
inline constexpr HintCode kAnyKeyToListen = "Any";
inline constexpr HintCode kSelectOrTypeFileName = "A+B";
inline constexpr HintCode kScoreChoice = "AM";
inline constexpr HintCode kContinuousOrBetweenSymbols = "C";
inline constexpr HintCode kEscForMainMenu = "EscMM";
inline constexpr HintCode kEscForFileMenu = "FileM";
inline constexpr HintCode kQuickKeys = "QK";
inline constexpr HintCode kAcceptOrTypeChoice = "Cho";
inline constexpr HintCode kFollowTheScreen = "ChoN";
inline constexpr HintCode kMakeChanges = "Chg";
inline constexpr HintCode kEnterToAccept = "Accept";
inline constexpr HintCode kTypeFileName = "FileName";
inline constexpr HintCode kHForHelp = "H";
inline constexpr HintCode kCharactersOrGroups = "IG";
inline constexpr HintCode kInsertSpaces = "Insert";
inline constexpr HintCode kYesForDisplay = "Dsp";
inline constexpr HintCode kHoldEscToAbort = "Abort";
inline constexpr HintCode kPlayAgain = "Pl";
inline constexpr HintCode kMoreRandomGroups = "RG";
inline constexpr HintCode kRetype = "RT";
inline constexpr HintCode kNumberOrSingleCharacters = "SC";
inline constexpr HintCode kGroupChoice = "T";
inline constexpr HintCode kTypeYourChoice = "Ty";
inline constexpr HintCode kEditKeys = "Edit";
}  // namespace hint

// Shows the hint of a code.
void ShowHint(ProgramState& st, HintCode code);
// Shows a text of the caller's own as the hint (a text that happens to be a
// code shows that code's hint); the empty text blanks the hint rows.
void ShowHintText(ProgramState& st, const std::string& text);
// The full hint string of a code.
std::string HintText(HintCode code);

}  // namespace keylark
