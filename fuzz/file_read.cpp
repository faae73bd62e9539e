// The file platform's reader: any plain file is read whole when it is within
// the reader's limit and refused, whole, when it is not; never cut short.
//   input: two bytes of limit (little-endian), then the file.
#include "fuzz/fuzz_support.h"
#include "platform/disk/files.h"
#include "platform/platform_error.h"

using namespace keylark;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t limit = data[0] | static_cast<size_t>(data[1]) << 8;
  const std::string_view file = fuzz::Bytes(data + 2, size - 2);
  fuzz::Session s;
  s.Put("LESSON.MOR", file);
  try {
    const std::string read = s.pc.Files().ReadAll("lesson.mor", limit);
    fuzz::Check(file.size() <= limit, "a file past its limit is refused");
    fuzz::Check(read == file, "a file within its limit is read whole");
    fuzz::Check(s.pc.Files().ReadLines("LESSON.MOR", limit) == SplitLines(read),
                "its lines are the lines of what was read");
  } catch (const PlatformError& e) {
    fuzz::Check(e.Number() == err::kFileTooLarge, "only its size refuses a plain file");
    fuzz::Check(file.size() > limit, "a file within its limit is never refused");
  }
  return 0;
}
