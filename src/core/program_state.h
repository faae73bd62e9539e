// The program-wide state of the trainer: the built-in tables, the settings, the
// colour scheme, the menu position and every variable the features share. One
// object holds it all; each test builds its own.
#pragma once

#include <array>
#include <string>

#include "platform/platform.h"
#include "toolkit/menu.h"
#include "toolkit/screen_context.h"

namespace keylark {

struct Settings {
  int WordsPerMinute = 30;
  int ToneFrequency = 550;
  int VideoFlag = 0;
  std::string VideoText = "OFF";
  std::string SchemeName = "COL";
  int CalibrationSeconds = 180;
  float SpeedFactor = 3095.0F / 180.0F;
  float ElementTicks = 3095.0F / 180.0F / 30.0F;

  // The dit length follows from the speed and the calibration. Whatever sets
  // either goes through these, so that no tone is ever timed for a speed the
  // screen no longer shows.
  void SetWordsPerMinute(int wordsPerMinute) {
    WordsPerMinute = wordsPerMinute;
    RecomputeTiming();
  }
  void SetCalibrationSeconds(int seconds) {
    CalibrationSeconds = seconds;
    RecomputeTiming();
  }
  void RecomputeTiming() {
    SpeedFactor = 3095.0F / static_cast<float>(CalibrationSeconds);
    ElementTicks = SpeedFactor / static_cast<float>(WordsPerMinute);
  }
  // True when the dit length is the one the speed and calibration give (Auto
  // Speed changes it for one test only and puts it back).
  bool TimingMatches() const {
    const float factor = 3095.0F / static_cast<float>(CalibrationSeconds);
    return SpeedFactor == factor && ElementTicks == factor / static_cast<float>(WordsPerMinute);
  }
};

// The eleven colour slots; all 0 until the first scheme is applied.
struct ColourScheme {
  int CodeBarForeground = 0;
  int HighlightForeground = 0;
  int NormalBackground = 0;
  int HighlightBackground = 0;
  int MarkerForeground = 0;
  int HintBackground = 0;
  int MenuForeground = 0;
  int MenuBackground = 0;
  int MenuSelectionForeground = 0;
  int MenuSelectionBackground = 0;
  int MenuHotForeground = 0;
};

// The codes below keep the system's own numbers: they are what the features
// compare and pass, and what an examiner reading the system's notes knows.

// How SendMorseText sends and what the copier does. A test mode is set to
// Finished once the test has run to its end.
enum class SendMode : int {
  Finished = 0,
  TestCopy = 1,
  PausedCopy = 2,
  SoundOnly = 3,
  LongTestCopy = 4,
  GroupSend = 6,
  ContinuousShow = 18,
};

// The class of the last expected file failure. The error handler records it,
// the feature tests it right after the failing step and sets it back to None.
enum class ErrorClass : int {
  None = 0,
  FileNotFound = 7,
  FileExists = 8,
  BadFileNameOrNumber = 10,
  NameRejected = 11,  // set by the file-name rules, never by the handler
  BadFileName = 18,
};

// What the last printing step left; the printing code sets Ready first.
enum class PrinterStatus : int {
  Ready = 0,
  NotReady = 25,  // off, out of paper, or no channel: the user can mend it
  Failed = 999,
};

// How the file feature runs: practice from a file, or listening to one.
enum class FilePracticeMode : int {
  Practice = 0,
  Listen = 24,
};

class ProgramState {
 public:
  explicit ProgramState(Platform& platform) : platform_(platform) {
    platform_.SetCtrlCIsKeyWhen([this] { return SystemSecured != 0; });
    platform_.SetMouseOffWhen([this] { return SystemSecured != 0; });
  }
  ~ProgramState() {
    platform_.SetCtrlCIsKeyWhen(nullptr);
    platform_.SetMouseOffWhen(nullptr);
  }
  ProgramState(const ProgramState&) = delete;
  ProgramState& operator=(const ProgramState&) = delete;

  Platform& Pc() { return platform_; }
  TextScreen& Screen() { return platform_.Screen(); }
  FileSystem& Files() { return platform_.Files(); }
  // The screen, the keyboard and the colours, as the screen toolkit takes them.
  ScreenContext Ui() {
    return {platform_, ColourScheme.NormalBackground, ColourScheme.HintBackground};
  }

  // Built-in tables.
  ::keylark::MenuTables MenuTables;
  std::array<std::string, 10> PracticeGroupSets;  // 1-based; set 9 is the learner's own

  // Menu position.
  int CurrentTitle = 0;
  int CurrentItem = 0;

  // Texts the features share. The main loop empties SendText after every menu
  // choice, so that each feature starts without a text for the sender, though
  // no feature of this system assembles one there.
  std::string SendText;
  std::string AnswerText;
  std::string CandidateName;
  std::string NormalisedText;
  std::string SpacedText;
  std::string CurrentFileName;
  std::string SaveAnswer;

  ::keylark::FilePracticeMode FilePracticeMode = ::keylark::FilePracticeMode::Practice;

  // Error handling.
  ::keylark::ErrorClass ErrorClass = ::keylark::ErrorClass::None;
  int LastError = 0;
  int PrinterErrorNumber = 0;
  ::keylark::PrinterStatus PrinterStatus = ::keylark::PrinterStatus::Ready;

  ::keylark::Settings Settings;
  ::keylark::ColourScheme ColourScheme;

  // Copy and score.
  float CorrectCount = 0;
  int WrongCount = 0;
  int RepeatCount = 0;

  // Seconds the last test took from its start to its last symbol.
  double LastTestSeconds = 0;
  // The clock reading at the start of the test whose copy is being taken,
  // from the candidate's start until its last symbol; -1 outside a test. A
  // test cut short keeps its answers by it (the journal, the rescue file).
  double TestStartedAt = -1;
  bool TestSendingDone = false;

  // Examiner control.
  int SystemSecured = 0;
  std::string ExaminerName;
  std::string SecurePassword;

  // Set when the program is to end through the exit screen.
  bool QuitRequested = false;

  // Writing on the screen in the frame's colours.
  void Normal() { Screen().Color(7, ColourScheme.NormalBackground); }
  void Colour(int foreground, int background) { Screen().Color(foreground, background); }
  void At(int row, int column) { Screen().Locate(row, column); }
  void Write(std::string_view text) { Screen().Print(text); }
  void WriteLine(std::string_view text) { Screen().PrintLine(text); }
  void WriteAt(int row, int column, std::string_view text) {
    At(row, column);
    Write(text);
  }

 private:
  Platform& platform_;
};

}  // namespace keylark
