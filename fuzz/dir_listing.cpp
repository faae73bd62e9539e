// The folder listing with odd names: whatever names the folder holds, the file
// chooser only ever offers a name that opens an existing file.
//   input: the keys, a zero byte, the names separated by '/' (a name starting
//   with byte 1 makes a folder of that name instead of a file).
#include "fuzz/fuzz_support.h"
#include "platform/disk/files.h"
#include "platform/platform_error.h"
#include "services/file_choice.h"

using namespace keylark;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto [keys, names] = fuzz::SplitKeysAndFile(fuzz::Bytes(data, size));
  fuzz::Session s;
  int made = 0;
  for (size_t start = 0; start <= names.size() && made < 300;) {
    size_t end = names.find('/', start);
    if (end == std::string_view::npos) end = names.size();
    std::string name(names.substr(start, end - start));
    start = end + 1;
    const bool folder = !name.empty() && name[0] == '\1';
    if (folder) name.erase(0, 1);
    if (name.empty() || name == "." || name == ".." || name.size() > 255) continue;
    std::error_code ec;
    if (folder) {
      std::filesystem::create_directory(s.pc.Folder() / name, ec);
    } else {
      s.Put(name, "PARIS PARIS\r\n");
    }
    ++made;
  }

  // A typed name need not exist: only the names the list offers are checked.
  std::string script;
  for (const char c : keys) {
    if (c != 't' && c != 'T') script += c;
  }
  s.pc.Type(fuzz::KeyScript(script));
  bool returned = false;
  s.Run([&] {
    ChooseFile(s.st, FileListMode::ChoosePractice);
    returned = true;
  });
  const std::string& chosen = s.st.CurrentFileName;
  if (returned && s.st.ErrorClass == ErrorClass::None && chosen != "\x1b") {
    bool exists = false;
    try {
      exists = s.pc.Files().Exists(chosen) &&
               std::filesystem::is_regular_file(*s.pc.Files().Find(chosen));
    } catch (const PlatformError&) {
    }
    fuzz::Check(exists, "the chooser offers only names of existing files");
  }
  return 0;
}
