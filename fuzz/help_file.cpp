// RUZOZADE.TXT, the help text: any file shows its sections inside the working
// area and never touches the banner or the hint line.
#include "fuzz/fuzz_support.h"
#include "guidance/help.h"

using namespace keylark;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Session s;
  s.Put(kHelpFileName, fuzz::Bytes(data, size));
  s.st.WriteAt(24, 1, "hint line");
  s.st.WriteAt(25, 1, "second hint row");
  const std::string frame = s.Cells(1, 2) + s.Cells(24, 25);
  // Sections as the program shows them: first, low and high on the screen,
  // and the one the set-up screen shows from row 15.
  const struct {
    const char* start;
    const char* end;
    int row;
  } kSections[] = {{"1", "2", 5}, {"2", "3", 6}, {"17", "18", 15}, {"31", "32", 6}, {"3", "9", 17}};
  for (const auto& section : kSections) {
    int row = section.row;
    s.Run([&] { ShowHelpSection(s.st, section.start, section.end, row); });
  }
  fuzz::Check(s.Cells(1, 2) + s.Cells(24, 25) == frame,
              "help text stays out of the banner and the hint line");
  return 0;
}
