#include "settings/setup.h"

#include <cctype>

#include "core/format.h"
#include "core/frame.h"
#include "guidance/help.h"
#include "guidance/hints.h"
#include "platform/disk/files.h"
#include "platform/platform_error.h"
#include "platform/upper_case.h"
#include "services/errors.h"

namespace keylark {
namespace {

std::string Trimmed(const std::string& s) {
  size_t start = 0;
  while (start < s.size() && s[start] == ' ') ++start;
  size_t end = s.size();
  while (end > start && s[end - 1] == ' ') --end;
  return s.substr(start, end - start);
}

// The leading number of a text, as the PC's VAL read it (0 when none).
int LeadingNumber(const std::string& s) {
  int v = 0;
  for (char c : s) {
    if (c == ' ') continue;
    if (c < '0' || c > '9') break;
    v = v * 10 + (c - '0');
    if (v > 100000) break;
  }
  return v;
}

void SetDefaults(ProgramState& st) {
  Settings& s = st.Settings;
  s.ToneFrequency = 550;
  s.SchemeName = "COL";
  s.SetWordsPerMinute(30);
  s.SetCalibrationSeconds(180);
  s.VideoFlag = 0;
  s.VideoText = "OFF";
  ApplyColourScheme(st, s.SchemeName);
}

void WriteSettings(ProgramState& st) {
  Guarded(st, [&] { st.Files().WriteWhole(kSettingsFileName, SettingsFileText(st.Settings)); });
}

// Reads MORSE.DTA. False when it does not exist.
bool ReadSettings(ProgramState& st) {
  std::string text;
  bool missing = false;
  const bool read = Guarded(st, [&] {
    try {
      text = st.Files().ReadAll(kSettingsFileName, kSettingsFileLimit);
    } catch (const PlatformError& e) {
      if (e.Number() != err::kFileNotFound) throw;
      missing = true;
    }
  });
  if (missing) return false;
  st.Settings = read ? ParseSettings(text) : Settings();
  ApplyColourScheme(st, st.Settings.SchemeName);
  return true;
}

// The colours of the current line: black on grey in black and white, grey on
// black in colour.
void Reverse(ProgramState& st) {
  if (st.Settings.SchemeName == "BW") {
    st.Colour(0, 7);
  } else {
    st.Colour(7, 0);
  }
}

void ShowSetupValue(ProgramState& st, const std::string& text, int row, int currentLine) {
  if (row == currentLine) Reverse(st);
  size_t start = 0;
  while (start < text.size() && text[start] == ' ') ++start;
  st.Write(text.substr(start));
  st.Normal();
}

std::string Plain(int value) {
  return std::to_string(value);
}

void DrawSetupLines(ProgramState& st, int current) {
  const Settings& s = st.Settings;
  struct Line {
    int row;
    const char* label;
    std::string value;
    const char* unit;
  };
  const Line lines[] = {
      {6, "Words Per Minute   5 < WPM < 40", Plain(s.WordsPerMinute), ""},
      {7, "Frequency", Plain(s.ToneFrequency), " cps"},
      {8, "Video display of code ON or OFF?", s.VideoText, ""},
      {9, "<C>olour or <B>lack and White", s.SchemeName, ""},
      {10, "Calibrate for three minute test", Plain(s.CalibrationSeconds), " seconds"},
      {12, "All OK? Scroll to here, <ENTER> to accept", "Accept", ""},
  };
  for (const Line& l : lines) {
    st.WriteAt(l.row, 10, l.label);
    st.WriteAt(l.row, 60, "- ");
    ShowSetupValue(st, l.value, l.row, current);
    st.Write(l.unit);
  }
}

// Collects up to three digits at (row, 62), starting with `first`. Returns the
// number, or -1 when the entry was given up. `moveBy` receives -1 or +1 when an
// up or down arrow ended the entry and `arrowsMove` is set.
int DigitEntry(ProgramState& st, int row, char first, bool arrowsMove, int& moveBy) {
  std::string digits(1, first);
  moveBy = 0;
  for (;;) {
    Reverse(st);
    std::string shown = digits;
    if (shown.size() < 3) shown += std::string(3 - shown.size(), ' ');
    st.WriteAt(row, 62, shown);
    st.Normal();
    const std::string j = st.Pc().WaitKey();
    if (key::Is(j, key::kUp) || key::Is(j, key::kDown)) {
      if (!arrowsMove) return -1;
      moveBy = key::Is(j, key::kUp) ? -1 : 1;
      return LeadingNumber(digits);
    }
    if (key::IsExtended(j)) return -1;
    if (j[0] == key::kEnter) return LeadingNumber(digits);
    if (j[0] < '0' || j[0] > '9') return -1;
    digits += j[0];
    if (LeadingNumber(digits) > 99) return LeadingNumber(digits);
  }
}

}  // namespace

Settings ParseSettings(const std::string& text) {
  const Settings defaults;
  Settings s = defaults;
  ItemReader r(text);
  auto number = [&](int lo, int hi, int fallback) {
    try {
      auto v = r.NextNumber();
      if (v && *v >= lo && *v <= hi && *v == static_cast<int>(*v)) return static_cast<int>(*v);
    } catch (const PlatformError&) {
    }
    return fallback;
  };
  auto rest = [&]() -> std::string {
    try {
      return r.RestOfLine();
    } catch (const PlatformError&) {
      return {};
    }
  };
  s.SetWordsPerMinute(number(5, 40, defaults.WordsPerMinute));
  s.ToneFrequency = number(300, 999, defaults.ToneFrequency);
  s.VideoFlag = number(0, 1, defaults.VideoFlag);
  const std::string scheme = Trimmed(rest());
  s.SchemeName = (scheme == "COL" || scheme == "BW") ? scheme : defaults.SchemeName;
  s.SetCalibrationSeconds(number(100, 300, defaults.CalibrationSeconds));
  number(-1000000, 1000000, 0);  // the stored speed factor is always recomputed
  std::string video = rest();
  while (!video.empty() && video.back() == ' ' && video != "ON ") video.pop_back();
  if (video == "OFF" || video == "ON" || video == "ON ") {
    s.VideoText = video;
  } else {
    s.VideoText = s.VideoFlag == 1 ? "ON " : "OFF";
  }
  return s;
}

void RecomputeTiming(ProgramState& st) {
  st.Settings.RecomputeTiming();
}

std::string SettingsFileText(const Settings& s) {
  return NumberText(s.WordsPerMinute) + NumberText(s.ToneFrequency) + NumberText(s.VideoFlag) +
         s.SchemeName + "\r\n" + NumberText(s.CalibrationSeconds) + NumberText(s.SpeedFactor) +
         s.VideoText + "\r\n";
}

std::string SettingsLine(const Settings& s, const std::string& toneLabel,
                         const std::string& videoLabel) {
  return "WPM = " + NumberText(s.WordsPerMinute) + toneLabel + NumberText(s.ToneFrequency) +
         videoLabel + s.VideoText;
}

void PlaySetupDemo(ProgramState& st) {
  const Ticks dit(st.Settings.ElementTicks);
  const double f = st.Settings.ToneFrequency;
  Platform& pc = st.Pc();
  for (int i = 0; i < 4; ++i) {
    pc.PlayTone(f, 3 * dit);
    pc.PlayTone(kSilentFrequency, dit);
    pc.PlayTone(f, dit);
    pc.PlayTone(kSilentFrequency, dit);
    pc.PlayTone(f, 3 * dit);
    pc.PlayTone(kSilentFrequency, 3 * dit);
  }
}

std::string AskForChanges(ProgramState& st) {
  ShowHint(st, hint::kMakeChanges);
  std::string k = UpperCase(st.Pc().WaitKey());
  if (k == "Y") {
    SetupMode mode = SetupMode::Temporary;
    SetupScreen(st, mode);
  }
  return k;
}

void OfferChanges(ProgramState& st, const std::function<void()>& drawScreen,
                  const std::function<void()>& afterSetup) {
  for (;;) {
    drawScreen();
    if (AskForChanges(st) != "Y") return;
    if (afterSetup) afterSetup();
  }
}

namespace {

// Whatever the mode does instead of the screen; false when no screen opens.
// `current` receives the line the screen opens on.
bool OpenScreen(ProgramState& st, SetupMode mode, int& current) {
  if (mode == SetupMode::Recompute) {
    RecomputeTiming(st);
    return false;
  }
  if (mode == SetupMode::Temporary) {
    ShowTitleLine(st, "+++++ TEMPORARY SETUP CHANGES +++++", 1, 4);
    return true;
  }
  if (mode == SetupMode::Defaults) {
    SetDefaults(st);
    return false;
  }
  if (!ReadSettings(st)) {
    // No settings file yet: the defaults are written so that the setup screen
    // has a file to show and change from the first run.
    SetDefaults(st);
    WriteSettings(st);
  }
  const int line = static_cast<int>(mode);
  if (mode == SetupMode::Load || line < 0 || line > 4) return false;
  ClearRows(st, 3, 23);
  ShowTitleLine(st, "+++++++ INITIAL SETUP +++++++", 1, 4);
  current = line + 6;
  return true;
}

// What the current line asks for, below the lines.
void ShowLineHelp(ProgramState& st, int current) {
  const char* demo = "         <D> for Demo (before or after changing value) . . .";
  switch (current) {
    case 6:
      st.At(15, 10);
      st.WriteLine("Speed must be between 5 and 40 WPM");
      st.WriteLine(demo);
      break;
    case 7:
      st.At(15, 10);
      st.WriteLine("Frequency must be between 300 and 999 cps");
      st.WriteLine(demo);
      break;
    case 8:
    case 9:
      st.WriteAt(15, 10, "Use <ANY_KEY> to toggle");
      break;
    case 10:
      ShowHelpFrom(st, "17", "18", 15);
      break;
    case 12:
      st.WriteAt(13, 10, "or <D> for defaults (30, 550, OFF, COL, 180)");
      break;
    default:
      break;
  }
}

// The screen while a key acts on the current line.
struct SetupEdit {
  ProgramState& st;
  SetupMode mode;
  int& current;
};

bool IsDigit(const std::string& k) {
  return !key::IsExtended(k) && k[0] >= '0' && k[0] <= '9';
}

// A toggle takes any key but Enter and the extended keys.
bool Toggles(const std::string& k) {
  return !key::IsExtended(k) && k != "\r";
}

// Each line's answer to a key; true when the screen is done.
bool EditSpeed(SetupEdit& e, const std::string& k) {
  if (!IsDigit(k)) return false;
  Reverse(e.st);
  e.st.WriteAt(6, 62, k + " ");
  e.st.Normal();
  const std::string j = e.st.Pc().WaitKey();
  const int value = j == "\r" ? LeadingNumber(k) : LeadingNumber(k + j);
  if (value >= 5 && value <= 40) e.st.Settings.SetWordsPerMinute(value);
  return false;
}

bool EditFrequency(SetupEdit& e, const std::string& k) {
  if (!IsDigit(k)) return false;
  int move = 0;
  const int value = DigitEntry(e.st, 7, k[0], true, move);
  if (value >= 300 && value <= 999) e.st.Settings.ToneFrequency = value;
  e.current += move;
  return false;
}

bool ToggleVideo(SetupEdit& e, const std::string& k) {
  if (!Toggles(k)) return false;
  Settings& s = e.st.Settings;
  if (s.VideoFlag == 1) {
    s.VideoFlag = 0;
    s.VideoText = "OFF";
  } else {
    s.VideoFlag = 1;
    s.VideoText = "ON ";
  }
  return false;
}

bool ToggleScheme(SetupEdit& e, const std::string& k) {
  if (!Toggles(k)) return false;
  Settings& s = e.st.Settings;
  s.SchemeName = s.SchemeName == "COL" ? "BW" : "COL";
  ApplyColourScheme(e.st, s.SchemeName);
  return false;
}

bool EditCalibration(SetupEdit& e, const std::string& k) {
  if (!IsDigit(k)) return false;
  int move = 0;
  const int value = DigitEntry(e.st, 10, k[0], false, move);
  if (value >= 100 && value <= 300) e.st.Settings.SetCalibrationSeconds(value);
  return false;
}

// Enter on the accept line keeps the settings, in the file unless they are
// for this session only.
bool Accept(SetupEdit& e, const std::string& k) {
  if (k != "\r") return false;
  if (e.mode != SetupMode::Temporary) {
    WriteSettings(e.st);
    ClearRows(e.st, 3, 23);
  }
  return true;
}

struct SetupLine {
  int row;
  bool (*act)(SetupEdit& e, const std::string& k);
};

constexpr SetupLine kSetupLines[] = {
    {6, EditSpeed},    {7, EditFrequency},    {8, ToggleVideo},
    {9, ToggleScheme}, {10, EditCalibration}, {12, Accept},
};

}  // namespace

void SetupScreen(ProgramState& st, SetupMode& mode) {
  int current = 6;
  if (!OpenScreen(st, mode, current)) return;
  ShowHint(st, hint::kFollowTheScreen);
  for (;;) {
    ClearRows(st, 5, 22);
    ShowLineHelp(st, current);
    DrawSetupLines(st, current);
    const std::string raw = st.Pc().WaitKey();
    const std::string k = key::IsExtended(raw) ? raw : UpperCase(raw);
    if (key::Is(k, key::kDown)) {
      current = current == 12 ? 6 : (current == 10 ? 12 : current + 1);
    } else if (key::Is(k, key::kUp)) {
      current = current == 6 ? 12 : (current == 12 ? 10 : current - 1);
    } else if (k == "D") {
      if (current == 12) {
        SetupMode defaults = SetupMode::Defaults;
        SetupScreen(st, defaults);
      } else if (current == 6 || current == 7) {
        PlaySetupDemo(st);
      }
    } else {
      // Only the line the key arrived on acts: an entry may move the current
      // line, and the line it moves to must not take the same key.
      SetupEdit edit{st, mode, current};
      for (const SetupLine& line : kSetupLines) {
        if (line.row != current) continue;
        if (line.act(edit, k)) return;
        break;
      }
    }
  }
}

}  // namespace keylark
