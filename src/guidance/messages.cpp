#include "guidance/messages.h"

#include <iterator>

#include "core/frame.h"

namespace keylark {
namespace {

struct Message {
  MessageCode code;
  std::string text;
};

// Each code with its message, in the order of kMessageCodes; most end with
// the common request to press a key.
const Message* Lookup(std::string_view code) {
  static const std::string kEnding = "ress <ANY KEY> to continue . . . ";
  static const Message kTable[] = {
      {"", " P" + kEnding},
      {"More", " More to come. P" + kEnding},
      {"B", " Bad Filename. P" + kEnding},
      {"Bl", " Filename is blank, p" + kEnding},
      {"73", " 73 ES TNX DE QQ0XYZ/MM          P" + kEnding},
      {"8", " More than 8 characters, p" + kEnding},
      {"D", " You tried to read a directory "},
      {"F", " File not found, p" + kEnding},
      {"I", " Illegal Function Call, p" + kEnding},
      {"L", " Filename must begin with a letter "},
      {"M", " Disk I/O error, possibly bad disk media "},
      {"N", " File not found, p" + kEnding},
      {"O", " Oddball character, p" + kEnding},
      {"Q", " QuickKeys to come. P" + kEnding},
      {"R", " Ready to go? P" + kEnding},
  };
  static_assert(sizeof kTable / sizeof kTable[0] == std::size(kMessageCodes),
                "every message code has its message");
  for (const Message& entry : kTable) {
    if (entry.code.Code() == code) return &entry;
  }
  return nullptr;
}

void DrawMessageText(ProgramState& st, const std::string& text) {
  ClearRows(st, 23, 24);
  const std::string message = MessageOrText(text);
  st.Colour(15, st.ColourScheme.HintBackground);
  ClearRows(st, 25, 25);
  st.WriteAt(25, 10, message.substr(0, 71));
  st.Normal();
}

}  // namespace

std::string MessageText(MessageCode code) {
  return Lookup(code.Code())->text;
}

std::string MessageOrText(const std::string& text) {
  const Message* entry = Lookup(text);
  return entry != nullptr ? entry->text : text;
}

void ShowMessage(ProgramState& st, MessageCode code) {
  ShowMessageText(st, std::string(code.Code()));
}

void ShowMessageText(ProgramState& st, const std::string& text) {
  DrawMessageText(st, text);
  st.Pc().WaitKey();
}

void DrawMessage(ProgramState& st, MessageCode code) {
  DrawMessageText(st, std::string(code.Code()));
}

}  // namespace keylark
