/*
 * Builds and runs the random group tests in their three formats. RunRandomGroupTest draws the
 * format's title and help, and StartCheck offers setting changes and takes the candidate's name.
 * Then the text is built and handed to RunTimedTest: groups of five random symbols and a blank, or
 * six 600-character blocks of letters and digits in turn. A Y at the changes question draws the
 * same format again; Esc leaves without a test. The Canadian format fixes 12 words per minute and
 * 36 groups drawn from all 47 symbols.
 */
#include <algorithm>

#include "core/frame.h"
#include "exams/exams.h"
#include "exams/timed_run.h"
#include "guidance/help.h"
#include "guidance/hints.h"
#include "guidance/messages.h"
#include "morse/alphabet.h"
#include "platform/key_text.h"
#include "platform/upper_case.h"
#include "services/random_text.h"
#include "settings/setup.h"
#include "toolkit/input_field.h"

namespace keylark {
namespace {

// StartCheck's outcome: run the test, draw the format's screen again after changes, or leave
// without a test.
enum class Start { Go, Rebuild, Leave };

Start StartCheck(ProgramState& st) {
  int helpEnd = 20;
  ShowHelpSection(st, "5", "6", helpEnd);
  const std::string k = AskForChanges(st);
  // A Y clears the screen below the title and asks the caller to rebuild it; Esc leaves before any
  // name is asked.
  if (k == "Y") {
    ClearRows(st, 5, 21);
    return Start::Rebuild;
  }
  if (k == key::kEscText) return Start::Leave;
  // The whole help block goes, however many rows it took.
  ClearRows(st, 20, std::clamp(helpEnd - 1, 21, 23));
  for (;;) {
    st.WriteAt(18, 6, "Candidate's Name: ");
    const std::string name = InputField(st.Ui(), "", 0, 0, kAnyCharacter, 30);
    // Esc keeps no name, so a name from an earlier test is cleared too; Enter on an empty field
    // only asks for Esc to confirm.
    if (name == key::kEscText) {
      st.CandidateName.clear();
      st.Normal();
      ClearRows(st, 18, 19);
      break;
    }
    if (!name.empty()) {
      st.CandidateName = name;
      break;
    }
    st.Normal();
    st.WriteAt(19, 6, "Confirm NO Name by pressing <ESC>");
  }
  st.Normal();
  ClearRows(st, 18, 21);
  return Start::Go;
}

// Random symbols of the pool, every sixth turned into a blank: groups of five,
// each followed by a blank.
std::string RandomGroups(ProgramState& st, const std::string& pool) {
  std::string text = MakeRandomText(st, pool);
  // Indexes 5, 11, 17 … become blanks whatever symbol was drawn there.
  for (size_t i = 5; i < text.size(); i += 6) text[i] = ' ';
  return text;
}

std::string BuildGroupText(ProgramState& st, int groupCount, const std::string& choice) {
  std::string pool;
  // Six characters per group: 36 Canadian groups make 216.
  const size_t wanted = size_t{6} * static_cast<size_t>(groupCount);
  // The first 26, 36 or 47 entries of the Morse table; any choice other than O or A takes all 47.
  const int last = choice == "O" ? 26 : (choice == "A" ? 36 : 47);
  // The symbol list is repeated until the pool is longer than the text wanted: 216 characters from
  // 47 symbols take five rounds, 235.
  while (pool.size() <= wanted) {
    for (int i = 0; i < last; ++i) pool.push_back(MorseTable()[static_cast<size_t>(i)].symbol);
  }
  std::string text = RandomGroups(st, pool);
  // Cut to exactly six per group, so the text always ends with a blank.
  text.resize(wanted);
  return text;
}

std::string AskAndBuild(ProgramState& st, int groupCount, std::string choice) {
  st.Normal();
  // Only the standard format asks; the Canadian call passes 36 groups of "I" and asks nothing.
  if (groupCount == 0 && choice.empty()) {
    while (choice != "A" && choice != "O" && choice != "I") {
      st.WriteAt(18, 6, "<A>lphanumeric, <O>nly alpha or <I>nclude pro-signs? <A>, <O> or <I>? ");
      choice = UpperCase(st.Pc().WaitKey());
    }
    ClearRows(st, 18, 19);
    while (groupCount <= 0) {
      st.WriteAt(18, 6, "How many groups/words (5 symbols + 1 space each)? ");
      const std::string answer = InputField(st.Ui(), "", 0, 0, kRefuseLetters, 3);
      st.Normal();
      try {
        // Esc, an unreadable answer, zero or a negative count leaves groupCount at 0 or below, and
        // the question is asked again.
        groupCount = answer == key::kEscText ? 0 : std::stoi(answer);
      } catch (const std::exception&) {
        groupCount = 0;
      }
    }
  }
  std::string text = BuildGroupText(st, groupCount, choice);
  ClearRows(st, 18, 19);
  return text;
}

std::string BuildLongText(ProgramState& st) {
  std::string text;
  for (int block = 0; block < 3; ++block) {
    // Three rounds of letters then digits make six blocks of 600 characters, 100 groups each: 3600
    // in all, with digits starting at 600, 1800 and 3000.
    for (const std::string set : {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "0123456789"}) {
      std::string pool;
      while (pool.size() <= 600) pool += set;
      text += RandomGroups(st, pool).substr(0, 600);
    }
  }
  return text;
}

}  // namespace

std::string RandomGroupText(ProgramState& st, int groupCount, const std::string& choice) {
  return BuildGroupText(st, groupCount, choice);
}

std::string LongBlockText(ProgramState& st) {
  return BuildLongText(st);
}

void RunRandomGroupTest(ProgramState& st, TestFormat& testFormat) {
  Settings& s = st.Settings;
  // Video is switched off for the test in every format.
  s.VideoText = "OFF";
  s.VideoFlag = 0;
  // Set after a Y at the changes question so that the long format's introductory help and its key
  // press are shown only on the first pass.
  bool rebuilt = false;
  ClearRows(st, 3, 4);
  for (;;) {
    ClearRows(st, 5, 23);
    std::string testText;
    SendMode mode = SendMode::TestCopy;
    Start start = Start::Go;
    if (testFormat == TestFormat::Standard) {
      ShowTitleLine(st, "+++++++ RANDOM GROUP CODE TEST +++++++", 1, 4);
      ShowHelpFrom(st, "32", "33", 6);
      st.WriteAt(15, 20, SettingsLine(st.Settings));
      start = StartCheck(st);
      if (start == Start::Go) testText = AskAndBuild(st, 0, "");
    } else if (testFormat == TestFormat::LongBlocks) {
      mode = SendMode::LongTestCopy;
      ShowTitleLine(st, "+++++++ LONG RANDOM GROUP CODE TEST +++++++", 1, 4);
      if (!rebuilt) {
        ShowHelpFrom(st, "29", "30", 6);
        ShowMessage(st, msg::kPressAnyKey);
        ClearRows(st, 5, 23);
      }
      st.WriteAt(6, 20, SettingsLine(st.Settings));
      start = StartCheck(st);
      if (start == Start::Go) {
        st.WriteAt(12, 31, "Please stand by . .");
        testText = BuildLongText(st);
      }
    } else if (testFormat == TestFormat::Canadian) {
      ShowTitleLine(st, "+++++++ CANADIAN AMATEUR RANDOM GROUP CODE TEST +++++++", 1, 4);
      // The speed is fixed at 12 words per minute before the setup screen recomputes the timing
      // from it and the settings line shows it.
      s.SetWordsPerMinute(12);
      ShowHelpFrom(st, "2", "3", 6);
      SetupMode recompute = SetupMode::Recompute;
      SetupScreen(st, recompute);
      st.WriteAt(15, 20, SettingsLine(st.Settings));
      start = StartCheck(st);
      if (start == Start::Go) testText = AskAndBuild(st, 36, "I");
    } else {
      // Any other format value returns without a test.
      return;
    }
    if (start == Start::Leave) break;
    // After changes the same format's screen is drawn again from the top of the loop.
    if (start == Start::Rebuild) {
      rebuilt = true;
      continue;
    }
    ClearRows(st, 5, 23);
    RunTimedTest(st, testText, mode);
    break;
  }
  st.Normal();
  ClearRows(st, 3, 23);
}

}  // namespace keylark
