#include "platform/optional_library.h"

#include <gtest/gtest.h>

#include <string>

namespace keylark {
namespace {

// The failure says which library or which function is missing, so that a
// user can tell a machine without the package from an old version of it.
TEST(OptionalLibrary, SaysWhatIsMissing) {
  struct Case {
    const char* file;
    const char* function;
    bool found;
    const char* error;
  };
  const Case cases[] = {
      {"libm.so.6", "cos", true, ""},
      {"libm.so.6", "keylark_no_such_function", false,
       "the maths library lacks keylark_no_such_function"},
      {"libkeylark-none.so.9", "cos", false, "no maths library (libkeylark-none.so.9: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.function);
    OptionalLibrary library(c.file, "maths library");
    double (*function)(double) = nullptr;
    EXPECT_EQ(library.Find(function, c.function), c.found);
    EXPECT_EQ(function != nullptr, c.found);
    EXPECT_EQ(library.Error().rfind(c.error, 0), 0U) << library.Error();
    if (c.found) {
      EXPECT_DOUBLE_EQ(function(0.0), 1.0);
    }
  }
}

}  // namespace
}  // namespace keylark
