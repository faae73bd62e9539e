// The file-name rules as a table of names and their verdicts: a name that
// gets through them becomes a file in the user's folder, so every way out of
// that folder, and every name the user could not type again, is refused.
#include "scenarios/support.h"
#include "services/file_choice.h"

namespace keylark {
namespace {

using testing::Harness;

struct Verdict {
  std::string name;
  const char* accepted;  // the name as it is kept, or nullptr when refused
  const char* message;   // the start of the message that refuses it
};

constexpr const char* kOdd = " Oddball";
constexpr const char* kLong = " More than 8";
constexpr const char* kBlank = " Filename is blank";

const Verdict kVerdicts[] = {
    // Ways out of the folder, and marks other systems read as paths.
    {"..", nullptr, kOdd},
    {".", nullptr, kOdd},
    {"../x", nullptr, kOdd},
    {"a/b", nullptr, kOdd},
    {"/", nullptr, kOdd},
    {"a\\b", nullptr, kOdd},
    {"\\", nullptr, kOdd},
    {"C:", nullptr, kOdd},
    {"c:name", nullptr, kOdd},
    {"a.mor", nullptr, kOdd},
    {"~", nullptr, kOdd},
    {"a*", nullptr, kOdd},
    {"tab\tx", nullptr, kOdd},
    {"\xe9t\xe9", nullptr, kOdd},
    // Length: at most eight, counted before the blanks go.
    {"abcdefgh", "ABCDEFGH", ""},
    {"abcdefghi", nullptr, kLong},
    {"abcd efg", "ABCDEFG", ""},
    {"abcd efgh", nullptr, kLong},
    {"12345678", "12345678", ""},
    // The DOS device names are ordinary names in a folder of this system.
    {"con", "CON", ""},
    {"NUL", "NUL", ""},
    {"prn", "PRN", ""},
    {"aux", "AUX", ""},
    {"com1", "COM1", ""},
    {"lpt1", "LPT1", ""},
    // Blanks go silently; a name of nothing but blanks is blank.
    {"", nullptr, kBlank},
    {" ", nullptr, kBlank},
    {"        ", nullptr, kBlank},
    {" a b ", "AB", ""},
    {std::string("a\0b", 3), "AB", ""},
    {"1st", "1ST", ""},
};

TEST(FileNameRules, EveryNameGetsItsVerdict) {
  for (const Verdict& v : kVerdicts) {
    SCOPED_TRACE("name '" + v.name + "'");
    Harness h;
    if (v.accepted == nullptr) h.pc.Type("k");  // the refusal waits for a key
    std::string name = v.name;
    CheckFileName(h.st, name);
    EXPECT_EQ(h.pc.KeysLeft(), 0U);
    if (v.accepted != nullptr) {
      EXPECT_EQ(h.st.ErrorClass, ErrorClass::None);
      EXPECT_EQ(name, v.accepted);
    } else {
      EXPECT_EQ(h.st.ErrorClass, ErrorClass::NameRejected);
      const std::string message = v.message;
      EXPECT_EQ(h.Text(25, 10, static_cast<int>(message.size())), message);
    }
  }
}

// A name typed at the chooser passes the same rules before anything opens it.
TEST(FileNameRules, ATypedNameThatLeavesTheFolderIsRefusedBeforeItIsUsed) {
  for (const char* typed : {"..", "../a", "a\\b", "c:x"}) {
    SCOPED_TRACE(typed);
    Harness h;
    h.pc.Type(std::string("t") + typed + "{Enter}k");
    ChooseFile(h.st, FileListMode::ChoosePractice);
    EXPECT_EQ(h.st.ErrorClass, ErrorClass::NameRejected);
    EXPECT_EQ(h.pc.KeysLeft(), 0U);
  }
}

}  // namespace
}  // namespace keylark
