// The headless platform's key scripts: a script is refused with a clear
// exception or gives keys the keyboard could send, waits of a real, positive
// length and mouse events on a cell of the screen.
#include <cmath>
#include <stdexcept>

#include "fuzz/fuzz_support.h"

using namespace keylark;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<ScriptedKey> keys;
  try {
    keys = ParseKeyScript(std::string(fuzz::Bytes(data, size)));
  } catch (const std::invalid_argument&) {
    return 0;
  } catch (const std::out_of_range&) {
    return 0;
  }
  for (const ScriptedKey& k : keys) {
    if (k.mouse) {
      fuzz::Check(k.key.empty() && k.delaySeconds == 0, "a mouse event is no key and no wait");
      fuzz::Check(k.mouse->row >= 1 && k.mouse->row <= TextScreen::kRows && k.mouse->column >= 1 &&
                      k.mouse->column <= TextScreen::kColumns,
                  "a mouse event is on the screen");
    } else if (k.key.empty()) {
      fuzz::Check(std::isfinite(k.delaySeconds) && k.delaySeconds > 0,
                  "a wait lasts a real, positive time");
    } else {
      fuzz::Check(k.delaySeconds == 0, "a key is not a wait");
      fuzz::Check(k.key.size() == 1 || key::IsExtended(k.key),
                  "a key is one byte or an extended key");
    }
  }
  return 0;
}
