#include "shell/main_program.h"

#include "guidance/help.h"
#include "guidance/hints.h"
#include "screen/menu.h"
#include "settings/setup.h"
#include "shell/errors.h"
#include "shell/features.h"
#include "shell/frame.h"
#include "shell/sound_notice.h"
#include "shell/title_screen.h"

namespace keylark {

void BuildTables(ProgramState& st) {
  MenuTables& m = st.MenuTables;
  const char* titles[kTitleCount] = {"^Files", "^Practice", "^Tests", "^Examiner",
                                     "^Setup", "^Help",     "^Quit"};
  const int counts[kTitleCount] = {10, 3, 4, 3, 5, 9, 2};
  const std::initializer_list<const char*> labels[kTitleCount] = {
      {"^List", "^Type new", "^View contents", "Edi^t contents", "^Print", "Pra^ctice", "^Delete",
       "^Exam Files", "Liste^n", "^Quit"},
      {"^Groups", "^Type and listen", "^Plain language"},
      {"^Random", "^File", "^Long Blocks", "R. A. ^Canada"},
      {"^New Password", "^Secure system", "^Open system"},
      {"^W.P.M.", "^Tone/Frequency", "^Video", "^Colour ", "Calibrate ^Speed"},
      {"^General and Getting Started", "^Learning - some suggestions", "^Setup",
       "^Type and Listen ", "Group ^Practice", "^QSO's and Plain Language", "^File Service",
       "^Exams and Tests", "^Quit"},
      {"^Quit", "^Resume"},
  };
  for (int t = 1; t <= kTitleCount; ++t) {
    m.Titles[t] = titles[t - 1];
    m.ItemCounts[t] = counts[t - 1];
    int i = 1;
    for (const char* label : labels[t - 1]) m.Labels[t][i++] = label;
    for (; i <= kItemsPerTitle; ++i) m.Labels[t][i].clear();
  }
  // The ninth Help row is blank: choosing it ends the program.
  m.Labels[6][9].clear();
  const char* sets[8] = {"EISH5-V",
                         "TMO,/0",
                         "ARLWJ1P",
                         "UF234?.",
                         "NDBX689",
                         "GKQZYC7",
                         "[AR][AS][BT][ERR][SK]",
                         "[SOS][KA][KN]):"};
  for (int i = 1; i <= 8; ++i) st.PracticeGroupSets[i] = sets[i - 1];
  st.PracticeGroupSets[9].clear();
}

void ShowExitScreen(ProgramState& st) {
  TextScreen& s = st.Screen();
  st.Colour(7, 0);
  s.ResetScrollRegion();
  s.Clear();
  st.At(10, 18);
  st.WriteLine(kFarewellLines[0]);
  st.WriteAt(11, 19, kFarewellLines[1]);
  st.WriteAt(13, 27, kFarewellLines[2]);
}

namespace {

// Runs one feature; a failure that escapes it goes to the general handler and
// the menu comes back.
template <class Feature>
void RunFeature(ProgramState& st, Feature&& feature) {
  try {
    feature();
  } catch (const PlatformError& e) {
    GeneralErrorHandler(st, e.Number());
  }
}

void Dispatch(ProgramState& st) {
  const int title = st.CurrentTitle;
  const int item = st.CurrentItem;
  switch (title) {
    case 1:
      switch (item) {
        case 1:
          RunFeature(st, [&] { FileListService(st); });
          break;
        case 2:
          RunFeature(st, [&] { TypeNewFile(st); });
          break;
        case 3:
          RunFeature(st, [&] { ViewFile(st, ""); });
          break;
        case 4:
          RunFeature(st, [&] { ViewFile(st, "Ed"); });
          break;
        case 5:
          RunFeature(st, [&] { PrintFile(st); });
          break;
        case 6:
          st.FilePracticeMode = 0;
          RunFeature(st, [&] { RunFilePractice(st); });
          break;
        case 7:
          RunFeature(st, [&] { DeleteFile(st); });
          break;
        case 8:
          RunFeature(st, [&] { ExamFileService(st); });
          break;
        case 9:
          st.FilePracticeMode = 24;
          RunFeature(st, [&] { RunFilePractice(st); });
          st.FilePracticeMode = 0;
          break;
        case 10:
          st.QuitRequested = true;
          break;
        default:
          break;
      }
      break;
    case 2:
      if (item == 1) RunFeature(st, [&] { RunPracticeGroups(st); });
      if (item == 2) RunFeature(st, [&] { RunTypeAndListen(st); });
      if (item == 3) RunFeature(st, [&] { RunFilePractice(st); });
      break;
    case 3: {
      int testFormat = 0;
      if (item == 1) testFormat = 1;
      if (item == 3) testFormat = 2;
      if (item == 4) testFormat = 3;
      if (testFormat != 0) RunFeature(st, [&] { RunRandomGroupTest(st, testFormat); });
      if (item == 2) RunFeature(st, [&] { RunExamFromFile(st); });
      break;
    }
    case 4:
      if (item >= 1 && item <= 3) {
        int mode = item;
        std::string text;
        RunFeature(st, [&] { ExaminerControl(st, mode, st.SystemSecured, text); });
      }
      break;
    case 5:
      if (item >= 1 && item <= 5) {
        int mode = item - 1;
        RunFeature(st, [&] { SetupScreen(st, mode); });
      }
      break;
    case 6:
      if (item >= 1 && item <= 9) RunFeature(st, [&] { HelpViewer(st, item); });
      break;
    case 7:
      if (item == 1) st.QuitRequested = true;
      break;
    default:
      break;
  }
}

}  // namespace

void MainProgram(ProgramState& st) {
  TextScreen& s = st.Screen();
  BuildTables(st);
  s.Clear();
  int setupMode = SetupLoad;
  SetupScreen(st, setupMode);
  ApplyColourScheme(st, st.Settings.SchemeName);
  auto plainScreen = [&] {
    s.SetWidth(80);
    s.ShowCursor(false);
    st.Normal();
    s.Clear();
    s.ResetScrollRegion();
  };
  plainScreen();
  ShowSoundNotices(st);
  ShowTitleScreen(st);
  plainScreen();
  ShowTitleLine(st, "", 1, 2);
  ShowHint(st, "");
  while (!st.QuitRequested) {
    s.ResetScrollRegion();
    st.Normal();
    ClearRows(st, 3, 25);
    ShowHint(st, "Version 3");
    if (st.CurrentTitle == 0) st.CurrentTitle = 1;
    const MenuColours colours{st.ColourScheme.MenuForeground, st.ColourScheme.MenuBackground,
                              st.ColourScheme.MenuSelectionForeground,
                              st.ColourScheme.MenuSelectionBackground,
                              st.ColourScheme.MenuHotForeground};
    RunMenuBar(st, st.MenuTables, '^', 0, colours, st.CurrentTitle, st.CurrentItem);
    st.SendText.clear();
    Dispatch(st);
  }
  ShowExitScreen(st);
}

}  // namespace keylark
