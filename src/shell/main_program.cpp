#include "shell/main_program.h"

#include "core/frame.h"
#include "examiner/exam_files.h"
#include "examiner/examiner.h"
#include "exams/exams.h"
#include "file_service/file_list.h"
#include "file_service/file_services.h"
#include "guidance/help.h"
#include "guidance/hints.h"
#include "practice/practice.h"
#include "services/errors.h"
#include "settings/setup.h"
#include "shell/sound_notice.h"
#include "shell/title_screen.h"
#include "toolkit/menu.h"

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
  // The table names the ninth Help item "^Quit"; start-up empties it, so the
  // row shows blank and choosing it ends the program through the help viewer.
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
void RunFeature(ProgramState& st, void (*feature)(ProgramState&, int), int item) {
  try {
    feature(st, item);
  } catch (const PlatformError& e) {
    GeneralErrorHandler(st, e.Number());
  }
}

void Quit(ProgramState& st, int /*item*/) {
  st.QuitRequested = true;
}

void ListFiles(ProgramState& st, int /*item*/) {
  FileListService(st);
}
void TypeNew(ProgramState& st, int /*item*/) {
  TypeNewFile(st);
}
void ViewContents(ProgramState& st, int /*item*/) {
  ViewFile(st, "");
}
void EditContents(ProgramState& st, int /*item*/) {
  ViewFile(st, "Ed");
}
void Print(ProgramState& st, int /*item*/) {
  PrintFile(st);
}
void Delete(ProgramState& st, int /*item*/) {
  DeleteFile(st);
}
void ExamFiles(ProgramState& st, int /*item*/) {
  ExamFileService(st);
}
void FilePractice(ProgramState& st, int /*item*/) {
  RunFilePractice(st);
}
void PracticeFromFile(ProgramState& st, int item) {
  st.FilePracticeMode = FilePracticeMode::Practice;
  FilePractice(st, item);
}
void ListenToFile(ProgramState& st, int item) {
  st.FilePracticeMode = FilePracticeMode::Listen;
  // However the feature ends, Plain language practice afterwards is practice.
  struct BackToPractice {
    ProgramState& st;
    ~BackToPractice() { st.FilePracticeMode = FilePracticeMode::Practice; }
  } reset{st};
  FilePractice(st, item);
}
void Groups(ProgramState& st, int /*item*/) {
  RunPracticeGroups(st);
}
void TypeAndListen(ProgramState& st, int /*item*/) {
  RunTypeAndListen(st);
}
void RandomTest(ProgramState& st, int item) {
  // Items 1, 3 and 4 are the formats 1, 2 and 3.
  auto testFormat = static_cast<TestFormat>(item == 1 ? 1 : item - 1);
  RunRandomGroupTest(st, testFormat);
}
void ExamFromFile(ProgramState& st, int /*item*/) {
  RunExamFromFile(st);
}
void Examiner(ProgramState& st, int item) {
  auto mode = static_cast<ExaminerMode>(item);
  std::string text;
  ExaminerControl(st, mode, st.SystemSecured, text);
}
void Setup(ProgramState& st, int item) {
  auto mode = static_cast<SetupMode>(item - 1);
  SetupScreen(st, mode);
}
void Help(ProgramState& st, int item) {
  HelpViewer(st, item);
}

// The feature bound to each menu choice: title, its first and last item, and
// what runs. A choice the table does not name (title 0 after Esc, Quit >
// Resume) does nothing and the menu comes back.
struct Binding {
  int title;
  int firstItem;
  int lastItem;
  void (*run)(ProgramState& st, int item);
};

constexpr Binding kDispatchTable[] = {
    {1, 1, 1, ListFiles},         // Files > List
    {1, 2, 2, TypeNew},           // Files > Type new
    {1, 3, 3, ViewContents},      // Files > View contents
    {1, 4, 4, EditContents},      // Files > Edit contents
    {1, 5, 5, Print},             // Files > Print
    {1, 6, 6, PracticeFromFile},  // Files > Practice
    {1, 7, 7, Delete},            // Files > Delete
    {1, 8, 8, ExamFiles},         // Files > Exam Files
    {1, 9, 9, ListenToFile},      // Files > Listen
    {1, 10, 10, Quit},            // Files > Quit
    {2, 1, 1, Groups},            // Practice > Groups
    {2, 2, 2, TypeAndListen},     // Practice > Type and listen
    {2, 3, 3, FilePractice},      // Practice > Plain language
    {3, 1, 1, RandomTest},        // Tests > Random
    {3, 2, 2, ExamFromFile},      // Tests > File
    {3, 3, 4, RandomTest},        // Tests > Long Blocks, R. A. Canada
    {4, 1, 3, Examiner},          // Examiner > New Password, Secure and Open system
    {5, 1, 5, Setup},             // Setup > W.P.M. to Calibrate Speed
    {6, 1, 9, Help},              // Help > every topic and the blank ninth row
    {7, 1, 1, Quit},              // Quit > Quit
};

void Dispatch(ProgramState& st) {
  for (const Binding& b : kDispatchTable) {
    if (b.title == st.CurrentTitle && st.CurrentItem >= b.firstItem &&
        st.CurrentItem <= b.lastItem) {
      RunFeature(st, b.run, st.CurrentItem);
      return;
    }
  }
}

}  // namespace

void MainProgram(ProgramState& st) {
  TextScreen& s = st.Screen();
  BuildTables(st);
  s.Clear();
  SetupMode setupMode = SetupMode::Load;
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
  ShowHintText(st, "");
  while (!st.QuitRequested) {
    s.ResetScrollRegion();
    st.Normal();
    ClearRows(st, 3, 25);
    ShowHint(st, hint::kMenuKeys);
    if (st.CurrentTitle == 0) st.CurrentTitle = 1;
    const MenuColours colours{st.ColourScheme.MenuForeground, st.ColourScheme.MenuBackground,
                              st.ColourScheme.MenuSelectionForeground,
                              st.ColourScheme.MenuSelectionBackground,
                              st.ColourScheme.MenuHotForeground};
    RunMenuBar(st.Ui(), st.MenuTables, '^', 0, colours, st.CurrentTitle, st.CurrentItem);
    st.SendText.clear();
    Dispatch(st);
  }
  ShowExitScreen(st);
}

}  // namespace keylark
