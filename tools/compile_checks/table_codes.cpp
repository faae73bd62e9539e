// Built by the tests, never linked: with HINT and MESSAGE codes of their
// tables it compiles; with a mistyped code it must not.
#include "guidance/hints.h"
#include "guidance/messages.h"

#define KEYLARK_TEXT(code) KEYLARK_QUOTE(code)
#define KEYLARK_QUOTE(code) #code

namespace keylark {

void ShowTheCodes(ProgramState& st) {
  ShowHint(st, KEYLARK_TEXT(HINT));
  ShowMessage(st, KEYLARK_TEXT(MESSAGE));
}

}  // namespace keylark
