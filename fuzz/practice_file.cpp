// Practice and exam files (.MOR) and the last typed group (GROUP.DAT), read and
// normalised as the features do: file practice, listening to a file, exams
// from files, viewing a file, type and listen.
//   input: a feature letter (E exam, L listen, G group, V view, other:
//   practice), the keys, a zero byte, the file.
#include "exams/exams.h"
#include "file_service/file_services.h"
#include "fuzz/fuzz_support.h"
#include "morse/alphabet.h"
#include "platform/disk/files.h"
#include "platform/upper_case.h"
#include "practice/practice.h"

using namespace keylark;

namespace {

// The program's own form of a text: blanks and table symbols, or a lone
// Backspace or Esc for a key that asks to repeat or to stop.
bool Normalised(const std::string& text) {
  if (text == "\b" || text == "\x1b") return true;
  for (const char c : text) {
    if (c != ' ' && PatternOf(c).empty()) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const char feature = static_cast<char>(data[0]);
  const auto [keys, file] = fuzz::SplitKeysAndFile(fuzz::Bytes(data + 1, size - 1));

  {
    // The text as the features join it; every unknown symbol is let go as an
    // error mark instead of being retyped.
    fuzz::Session s;
    std::string text;
    for (const std::string& line : SplitLines(std::string(file))) text += line + " ";
    if (!text.empty()) text.pop_back();
    text = UpperCase(text);
    s.pc.Type(std::string(text.size(), 'n'));
    s.Run([&] { NormaliseText(s.st, text); });
    fuzz::Check(Normalised(s.st.NormalisedText), "normalised text holds only table symbols");
  }

  fuzz::Session s;
  s.Put(feature == 'G' ? "GROUP.DAT" : "LESSON.MOR", file);
  s.pc.Type(fuzz::KeyScript(keys));
  s.Run([&] {
    switch (feature) {
      case 'E':
        RunExamFromFile(s.st);
        break;
      case 'L':
        s.st.FilePracticeMode = FilePracticeMode::Listen;
        RunFilePractice(s.st);
        break;
      case 'G':
        RunTypeAndListen(s.st);
        break;
      case 'V':
        ViewFile(s.st, "");
        break;
      default:
        RunFilePractice(s.st);
        break;
    }
  });
  return 0;
}
