/*
 * Maps each message code to its text and draws it on row 25 in colour 15 on the hint background,
 * after blanking rows 23 and 24. ShowMessage and ShowMessageText draw and then wait for one key,
 * while DrawMessage only draws. All of them pass a string through the lookup, so a caller's text
 * equal to a code shows that code's message.
 */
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
  // The ending lacks its first letter, so each message supplies a capital P or a lower-case p to
  // suit its sentence.
  static const std::string kEnding = "ress <ANY KEY> to continue . . . ";
  static const Message kTable[] = {
      {msg::kPressAnyKey, " P" + kEnding},
      {msg::kMoreToCome, " More to come. P" + kEnding},
      {msg::kBadFileName, " Bad Filename. P" + kEnding},
      {msg::kFileNameIsBlank, " Filename is blank, p" + kEnding},
      {msg::kSignOff, " 73 ES TNX DE QQ0XYZ/MM          P" + kEnding},
      {msg::kMoreThanEightCharacters, " More than 8 characters, p" + kEnding},
      {msg::kReadADirectory, " You tried to read a directory "},
      {msg::kFileNotFound, " File not found, p" + kEnding},
      {msg::kIllegalFunctionCall, " Illegal Function Call, p" + kEnding},
      {msg::kMustBeginWithALetter, " Filename must begin with a letter "},
      {msg::kDiskIoError, " Disk I/O error, possibly bad disk media "},
      {msg::kFileToShowNotFound, " File not found, p" + kEnding},
      {msg::kOddballCharacter, " Oddball character, p" + kEnding},
      {msg::kQuickKeysToCome, " QuickKeys to come. P" + kEnding},
      {msg::kReadyToGo, " Ready to go? P" + kEnding},
  };
  static_assert(sizeof kTable / sizeof kTable[0] == std::size(kMessageCodes),
                "every message code has its message");
  for (const Message& entry : kTable) {
    if (entry.code.Code() == code) return &entry;
  }
  return nullptr;
}

void DrawMessageText(ProgramState& st, const std::string& text) {
  // Rows 23 and 24 clear in the caller's colours, row 25 in the hint colours. 71 characters from
  // column 10 end by column 80.
  ClearRows(st, 23, 24);
  const std::string message = MessageOrText(text);
  st.Colour(15, st.ColourScheme.HintBackground);
  ClearRows(st, 25, 25);
  st.WriteAt(25, 10, message.substr(0, 71));
  st.Normal();
}

}  // namespace

std::string MessageText(MessageCode code) {
  // Unchecked, as in HintText: each MessageCode holds a table code.
  return Lookup(code.Code())->text;
}

std::string MessageOrText(const std::string& text) {
  // The empty text is a code too, so it shows the press-any-key message.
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
