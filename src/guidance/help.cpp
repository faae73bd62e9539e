#include "guidance/help.h"

#include "core/frame.h"
#include "guidance/messages.h"
#include "guidance/paged_text.h"
#include "platform/disk/files.h"
#include "platform/platform_error.h"

namespace keylark {
namespace {

std::string HelpText(ProgramState& st) {
  try {
    return st.Files().ReadAll(kHelpFileName, kHelpFileLimit);
  } catch (const PlatformError&) {
    // Missing, unreadable, too large or no plain file: the built-in copy keeps
    // help working anywhere.
    return std::string(kBuiltInHelpText);
  }
}

}  // namespace

std::vector<std::string> HelpSectionItems(const std::string& helpText, const std::string& startKey,
                                          const std::string& endKey) {
  const std::string startMark = "+++++" + startKey;
  const std::string endMark = "+++++" + endKey;
  std::vector<std::string> items;
  ItemReader reader(helpText);
  // 0 before the start mark, 2 on it (a start mark met again starts over),
  // 3 and on for the items after it.
  int state = 0;
  while (!reader.AtEnd()) {
    std::string item = reader.NextItem();
    if (item == startMark) state = 1;
    if (item == endMark) break;
    if (state != 0) ++state;
    if (state >= 3) items.push_back(std::move(item));
  }
  return items;
}

void ShowHelpSection(ProgramState& st, const std::string& startKey, const std::string& endKey,
                     int& row) {
  for (const std::string& item : HelpSectionItems(HelpText(st), startKey, endKey)) {
    // Items past the working area are not written: a help file that long
    // must not scroll the screen or overwrite the hint line.
    if (row >= 1 && row <= 23) {
      st.Normal();
      st.WriteAt(row, 1, item.size() > 4 ? item.substr(4, 80) : std::string());
      st.At(row + 1, 1);
    }
    ++row;
  }
}

void HelpViewer(ProgramState& st, int item) {
  struct Page {
    const char* start;
    const char* end;
    int row;
    MessageCode message;
  };
  struct Topic {
    const char* title;
    int titleRow;
    std::initializer_list<Page> pages;
  };
  static const Topic kTopics[] = {
      {"+++++ Help - General - Getting Started +++++",
       4,
       {{"18", "19", 5, msg::kMoreToCome},
        {"19", "20", 5, msg::kMoreToCome},
        {"20", "21", 6, msg::kMoreToCome},
        {"4", "5", 6, msg::kPressAnyKey}}},
      {"+++++ Help - Learning - some suggestions +++++",
       4,
       {{"25", "26", 5, msg::kMoreToCome}, {"26", "27", 5, msg::kSignOff}}},
      {"+++++ Help - Setup +++++", 4, {{"23", "24", 5, msg::kPressAnyKey}}},
      {"+++++ Help - Type and Listen +++++", 4, {{"24", "25", 6, msg::kPressAnyKey}}},
      {"+++++ Help - Group Practice +++++", 4, {{"28", "29", 5, msg::kPressAnyKey}}},
      {"+++++ Help - Plain Language +++++", 4, {{"27", "28", 5, msg::kPressAnyKey}}},
      {"+++++ Help - File Service +++++",
       4,
       {{"21", "22", 5, msg::kMoreToCome}, {"22", "23", 5, msg::kPressAnyKey}}},
      {"+++++ Help - Exams and Tests +++++", 3, {{"15", "16", 5, msg::kPressAnyKey}}},
  };
  if (item == 9) {
    st.QuitRequested = true;
    return;
  }
  if (item < 1 || item > 8) return;
  const Topic& topic = kTopics[item - 1];
  ClearRows(st, 3, 23);
  ShowTitleLine(st, topic.title, 1, topic.titleRow);
  for (const Page& page : topic.pages) {
    int row = page.row;
    ShowHelpSection(st, page.start, page.end, row);
    // Esc at "More" ends the topic, as the last page would.
    const bool more = page.message.Code() == msg::kMoreToCome.Code();
    if (more && !MoreToCome(st)) {
      ClearRows(st, 5, 22);
      return;
    }
    if (!more) ShowMessage(st, page.message);
    ClearRows(st, 5, 22);
  }
}

}  // namespace keylark
