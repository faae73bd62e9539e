/*
 * Maps each hint code to its text in a table built on first use and draws hints at the foot of the
 * screen. ShowHint hands the code's string to ShowHintText, which looks it up again. So a caller's
 * text equal to a code shows that code's text, and any other text shows as typed. "Abort" goes to
 * row 22 and "Edit" is split at "<Home>"; other texts over 70 characters split over rows 24 and
 * 25, shorter ones fill row 25 from column 10. Each path ends in the normal colours.
 */
#include "guidance/hints.h"

#include <iterator>

#include "core/frame.h"

namespace keylark {
namespace {

const std::string kEndingA = "any other key to continue. . . ";
const std::string kEndingB = "<ESC> for Main Menu. . . ";

struct Hint {
  HintCode code;
  std::string text;
};

// Each code with its text, in the order of kHintCodes; ending A and ending B
// are the endings several hints share.
const Hint* Lookup(std::string_view code) {
  // Lookup scans this table in order and returns the first entry whose code equals the text
  // exactly. It returns null otherwise, which ShowHintText reads as a text of the caller's own.
  static const Hint kTable[] = {
      {hint::kScrollResultsOrPrint,
       "Use <PAGE UP_DOWN> or <UP_DOWN> to scroll . . .             "
       "<R>esults, <P>rint                            " +
           kEndingB},
      {hint::kMenuKeys, "Use <UP/DOWN>, <LEFT/RIGHT> or Hi-Lighted letter, then <ENTER>"},
      {hint::kEnterTwiceWhenComplete, " When complete, press <ENTER> twice. . . "},
      {hint::kAnyKeyToListen, " Press any key to listen. . . "},
      {hint::kSelectOrTypeFileName,
       " Use Arrows to select, or press <T> to Type the File name,  "
       " then press <ENTER> to confirm your choice, or <ESC> . . .  "},
      {hint::kScoreChoice, " SCORE - Type <A> or <M> or <P> . . . "},
      {hint::kContinuousOrBetweenSymbols,
       " Press <C> for continuous, any other key for typing between  symbols. . . "},
      {hint::kEscForMainMenu, " Press " + kEndingB},
      {hint::kEscForFileMenu, " Press <ESC> for the Menu, " + kEndingA},
      {hint::kQuickKeys,
       "  QuickKeys  :  [AR]=+  :  [AS]=$  :  [BT]==  :  [SOS]=*  : "
       "        \"='  :  [SK]=_  :  [KA]=%  :  [KN]=(  :  [Err]=!  : "},
      {hint::kAcceptOrTypeChoice, "<ENTER> to accept, or type in your choice, then <ENTER> "},
      {hint::kFollowTheScreen, "Use <UP/DOWN> arrows and follow on-screen indications"},
      {hint::kMakeChanges, " <Y>es to make changes, " + kEndingA},
      {hint::kEnterToAccept, " Press <ENTER> to accept your choice. . . "},
      {hint::kTypeFileName, " Type FileName, then <ENTER>. . . <ESC> for Menu "},
      {hint::kHForHelp, " Press <H> for HELP, " + kEndingA},
      {hint::kCharactersOrGroups, " <I>ndividual characters, <G>roups, <ESC> for Menu . . . "},
      {hint::kInsertSpaces, " Press <I> to Insert Spaces, " + kEndingA},
      {hint::kYesForDisplay, " Type <Yes> for display, " + kEndingA},
      {hint::kHoldEscToAbort, "To abort, hold down <ESC> to end of next character . . .   "},
      {hint::kPlayAgain, " Press <ENTER> to play it again, " + kEndingB},
      {hint::kMoreRandomGroups, " Press any key for more random Groups, " + kEndingB},
      {hint::kRetype, " Press <R> to retype, " + kEndingA},
      {hint::kNumberOrSingleCharacters, "Type a number, or <ENTER> for single characters. . . "},
      {hint::kGroupChoice,
       " Type in a single choice or multiple groups. . .            "
       " or type in <E> to Edit Group 9 or " +
           kEndingB},
      {hint::kTypeYourChoice, " Type in your choice, " + kEndingB},
      {hint::kEditKeys,
       "EDIT with alphanumerics, <Page_up/down>, <Up/down>, <Left/right>, <Del>,"
       "<Home>, <End>, <Del>, <Backspace>.            Press <ESC> when finished."},
  };
  static_assert(sizeof kTable / sizeof kTable[0] == std::size(kHintCodes),
                "every hint code has its text");
  for (const Hint& entry : kTable) {
    if (entry.code.Code() == code) return &entry;
  }
  return nullptr;
}

}  // namespace

std::string HintText(HintCode code) {
  // The lookup is dereferenced unchecked: a HintCode only ever holds a table code, which must
  // therefore have an entry.
  return Lookup(code.Code())->text;
}

void ShowHint(ProgramState& st, HintCode code) {
  ShowHintText(st, std::string(code.Code()));
}

void ShowHintText(ProgramState& st, const std::string& text) {
  const auto* entry = Lookup(text);
  const std::string hint = entry != nullptr ? entry->text : text;
  // Abort goes on row 22 at column 10 in the highlight colours and clears nothing, so whatever is
  // on rows 24 and 25 stays.
  if (entry != nullptr && text == "Abort") {
    st.Colour(st.ColourScheme.HighlightForeground, st.ColourScheme.HighlightBackground);
    st.WriteAt(22, 10, hint);
    st.Normal();
    return;
  }
  if (entry != nullptr && text == "Edit") {
    st.Colour(15, st.ColourScheme.HintBackground);
    ClearRows(st, 24, 25);
    // The second part begins at "<Home>" and goes on row 25 from column 5.
    const size_t split = hint.find("<Home>");
    st.WriteAt(24, 5, hint.substr(0, split));
    st.WriteAt(25, 5, hint.substr(split));
    st.Normal();
    return;
  }
  // These rows are cleared in the caller's colours, so on a short hint row 24 keeps them.
  ClearRows(st, 24, 25);
  if (hint.empty()) {
    st.Normal();
    return;
  }
  st.Colour(15, st.ColourScheme.HintBackground);
  // A 74-character text such as that of "C" puts 60 characters on row 24 and 14 on row 25. Up to
  // 70 fit row 25 alone, in columns 10 to 79. The second part is cut at 71 so it ends by column
  // 80.
  if (hint.size() > 70) {
    // The rows are cleared again now that the hint colours are set, so both rows take the hint
    // background.
    ClearRows(st, 24, 25);
    st.WriteAt(24, 10, hint.substr(0, 60));
    st.WriteAt(25, 10, hint.substr(60, 71));
  } else {
    ClearRows(st, 25, 25);
    st.WriteAt(25, 10, hint);
  }
  st.Normal();
}

}  // namespace keylark
