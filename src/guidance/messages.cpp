#include "guidance/messages.h"

#include <utility>

#include "core/frame.h"

namespace keylark {

std::string MessageText(const std::string& code) {
  static const std::string kEnding = "ress <ANY KEY> to continue . . . ";
  static const std::pair<std::string, std::string> kTable[] = {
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
  for (const auto& [c, message] : kTable) {
    if (c == code) return message;
  }
  return code;
}

void ShowMessage(ProgramState& st, const std::string& text) {
  DrawMessage(st, text);
  st.Pc().WaitKey();
}

void DrawMessage(ProgramState& st, const std::string& text) {
  ClearRows(st, 23, 24);
  const std::string message = MessageText(text);
  st.Colour(15, st.ColourScheme.HintBackground);
  ClearRows(st, 25, 25);
  st.WriteAt(25, 10, message.substr(0, 71));
  st.Normal();
}

}  // namespace keylark
