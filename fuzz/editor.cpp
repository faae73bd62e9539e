// The text editor on fuzzed text and keys: it never writes outside its part
// of the screen, and leaves through its finishing dialogue.
//   input: a target letter (x: a new practice file, r: test answers, other: an
//   existing practice file), the keys, a zero byte, the text.
#include "file_service/editor.h"

#include "fuzz/fuzz_support.h"
#include "platform/disk/files.h"

using namespace keylark;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const char which = static_cast<char>(data[0]);
  const auto [keys, file] = fuzz::SplitKeysAndFile(fuzz::Bytes(data + 1, size - 1));
  fuzz::Session s;
  std::string text;
  std::string target;
  int top = 6;
  if (which == 'x') {
    // A new file is typed from nothing; the bytes become keys as well.
    target = "x";
    top = 9;
    s.pc.Type(fuzz::KeyScript(file));
  } else if (which == 'r') {
    target = "";
    text = std::string(file);
  } else {
    // An existing file comes in as its lines, each ended by a line break.
    target = "LESSON.MOR";
    s.Put(target, file);
    for (const std::string& line : s.pc.Files().ReadLines(target)) text += line + "\r";
    if (!text.empty()) text.pop_back();
  }
  s.pc.Type(fuzz::KeyScript(keys) + "{Esc}{Esc}{Esc}");
  s.st.WriteAt(3, 1, "above the editor");
  const std::string above = s.Cells(1, top - 1);
  s.Run([&] { EditText(s.st, top, top == 9 ? 20 : 22, 10, 70, text, target); });
  fuzz::Check(s.Cells(1, top - 1) == above, "the editor leaves the rows above it alone");
  return 0;
}
