#include "services/file_choice.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "core/frame.h"
#include "guidance/hints.h"
#include "guidance/messages.h"
#include "guidance/paged_text.h"
#include "platform/disk/dir_listing.h"
#include "platform/disk/files.h"
#include "platform/key_text.h"
#include "platform/platform_error.h"
#include "platform/upper_case.h"
#include "services/errors.h"

namespace keylark {
namespace {

bool Chooses(FileListMode mode) {
  return mode == FileListMode::ChoosePractice || mode == FileListMode::ChooseResults;
}

std::string Extension(FileListMode mode) {
  return (mode == FileListMode::ChoosePractice || mode == FileListMode::ListPractice) ? "MOR"
                                                                                      : "MRR";
}

// Writes the names from `firstRow` (a row of six names) on, at most the rows
// the screen has room for.
void ShowNames(ProgramState& st, const std::vector<std::string>& names, int selection,
               int firstRow) {
  const int count = static_cast<int>(names.size());
  const std::string gap(4, ' ');
  for (int line = 0; line < kFileListRows; ++line) {
    st.At(7 + line, 4);
    for (int k = 0; k < 6; ++k) {
      const int index = (firstRow + line) * 6 + k;  // 0-based
      if (index >= count) {
        // A list that scrolled leaves no stale names behind.
        st.Normal();
        st.Write(std::string(12, ' '));
        continue;
      }
      if (index + 1 == selection) {
        st.Colour(st.ColourScheme.HighlightForeground, st.ColourScheme.HighlightBackground);
      } else {
        st.Normal();
      }
      st.Write(names[static_cast<size_t>(index)]);
      st.Normal();
      st.Write(gap);
    }
  }
}

// The list screens show every name, 16 rows of six at a time: the row below
// them belongs to the message that closes the list.
void ListNames(ProgramState& st, const std::vector<std::string>& names) {
  PagedRows list(st, 7, 7 + kFileListRows - 2);
  st.Normal();
  for (size_t first = 0; first < names.size(); first += 6) {
    std::string row;
    for (size_t k = first; k < first + 6 && k < names.size(); ++k) row += names[k] + "    ";
    if (!list.Write(4, row)) return;
  }
}

}  // namespace

void CheckFileName(ProgramState& st, std::string& name) {
  for (;;) {
    st.ErrorClass = ErrorClass::None;
    if (name.empty()) {
      ShowMessage(st, msg::kFileNameIsBlank);
      st.ErrorClass = ErrorClass::NameRejected;
      return;
    }
    if (name.size() > 8) {
      ShowMessage(st, msg::kMoreThanEightCharacters);
      st.ErrorClass = ErrorClass::NameRejected;
      return;
    }
    name = UpperCase(name);
    bool restart = false;
    for (size_t i = 0; i < name.size(); ++i) {
      const auto c = static_cast<unsigned char>(name[i]);
      if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) continue;
      if (c == ' ' || c == 0) {
        name.erase(i, 1);
        restart = true;
        break;
      }
      ShowMessage(st, msg::kOddballCharacter);
      st.ErrorClass = ErrorClass::NameRejected;
      return;
    }
    if (!restart) return;
  }
}

namespace {

// The names of the folder's files with the extension, from the listing; an
// empty list when it could not be made (its failure is not the caller's to
// handle). A folder the user may read but not write cannot keep DIR.DIR, yet
// its files can be read: they are listed all the same.
std::vector<std::string> ListedNames(ProgramState& st, const std::string& ext) {
  std::vector<std::string> names;
  std::string listing;
  const bool listed = Guarded(st, [&] {
    listing = MakeDirListing(st.Files(), ext);
    try {
      st.Files().WriteWhole(kDirListingName, listing);
    } catch (const PlatformError& e) {
      if (e.Number() != err::kPathFileAccess && e.Number() != err::kDiskFull) throw;
    }
  });
  if (!listed) {
    st.ErrorClass = ErrorClass::None;
    return names;
  }
  for (const std::string& line : SplitLines(listing)) {
    if (line.size() >= 12 && line.substr(9, 3) == ext) names.push_back(line.substr(0, 8));
  }
  return names;
}

// An arrow moves the choice through the rows of six, wrapping at either end.
int MovedSelection(unsigned char scan, int selection, int count) {
  if (scan == key::kDown) selection += 6;
  if (scan == key::kUp) selection -= 6;
  if (scan == key::kLeft) selection -= 1;
  if (scan == key::kRight) selection += 1;
  if (selection < 1) selection = count;
  if (selection > count) selection = 1;
  return selection;
}

// The number (from 1) of the name shown in a cell, or 0: a name's eight
// columns, not the blanks after it.
int NameAt(const MouseEvent& click, int firstRow, int count) {
  const int line = click.row - 7;
  const int offset = click.column - 4;
  if (line < 0 || line >= kFileListRows || offset < 0 || offset % 12 >= 8 || offset / 12 >= 6) {
    return 0;
  }
  const int number = (firstRow + line) * 6 + offset / 12 + 1;
  return number <= count ? number : 0;
}

// A notch of the wheel moves the choice a row, as far as the list goes but
// not round it: the wheel scrolls, it does not wrap.
int WheelMoved(MouseEvent::Kind kind, int selection, int count) {
  if (kind == MouseEvent::Kind::WheelDown && (selection - 1) / 6 < (count - 1) / 6) {
    return std::min(selection + 6, count);
  }
  if (kind == MouseEvent::Kind::WheelUp && selection > 6) return selection - 6;
  return selection;
}

// The mouse in the chooser: a click chooses a name as the arrows do, a double
// click on it takes it as Enter does (true), the wheel moves through the rows.
// `clicked` is the name the last click here fell on: the second half of a
// double click whose first half went to the screen before only selects.
bool MouseChoice(const MouseEvent& event, int firstRow, int count, int& selection, int& clicked) {
  if (event.IsWheel()) {
    for (int n = 0; n < event.steps; ++n) selection = WheelMoved(event.kind, selection, count);
    clicked = 0;
    return false;
  }
  const int name = NameAt(event, firstRow, count);
  if (event.kind == MouseEvent::Kind::DoubleClick && name != 0 && name == clicked) {
    clicked = 0;
    return true;
  }
  clicked = name;
  if (name != 0) selection = name;
  return false;
}

// The name typed after T, or the chosen one after Enter, checked by the rules
// and given the extension whether they accept it or not. Empty for any other
// key.
std::string ChosenName(ProgramState& st, const std::string& k,
                       const std::vector<std::string>& names, int selection,
                       const std::string& ext) {
  std::string name;
  if (UpperCase(k) == "T") {
    st.WriteAt(22, 11, "Type File Name (Max 8 Alphanumerics) :-");
    name = st.Pc().ReadLine(true);
  } else if (k[0] == key::kEnter) {
    if (!names.empty()) name = names[static_cast<size_t>(selection - 1)];
  } else {
    return {};
  }
  CheckFileName(st, name);
  return name.append(".").append(ext);
}

}  // namespace

void ChooseFile(ProgramState& st, FileListMode mode) {
  const std::string ext = Extension(mode);
  const std::vector<std::string> names = ListedNames(st, ext);
  const int count = static_cast<int>(names.size());
  if (!Chooses(mode)) {
    ListNames(st, names);
    return;
  }
  int selection = 1;
  ShowHint(st, hint::kSelectOrTypeFileName);
  int firstRow = 0;
  int clicked = 0;
  for (;;) {
    // More names than rows: the list scrolls so that the chosen one is seen.
    const int selectedRow = (selection - 1) / 6;
    if (selectedRow < firstRow) firstRow = selectedRow;
    if (selectedRow >= firstRow + kFileListRows) firstRow = selectedRow - kFileListRows + 1;
    ShowNames(st, names, selection, firstRow);
    const Input in = st.Pc().WaitInput();
    std::string k = in.key;
    if (in.mouse) {
      if (!MouseChoice(*in.mouse, firstRow, count, selection, clicked)) continue;
      k = std::string(1, key::kEnter);
    }
    if (key::IsExtended(k)) {
      selection = MovedSelection(static_cast<unsigned char>(k[1]), selection, count);
      continue;
    }
    std::string chosen =
        k[0] == key::kEsc ? std::string(key::kEscText) : ChosenName(st, k, names, selection, ext);
    if (chosen.empty()) continue;
    st.CurrentFileName = std::move(chosen);
    // Names on the last row of the list stand where the callers' screens put
    // nothing of their own: they go when the choice is made.
    if (count > (kFileListRows - 1) * 6) {
      ClearRows(st, 7 + kFileListRows - 1, 7 + kFileListRows - 1);
    }
    return;
  }
}

}  // namespace keylark
