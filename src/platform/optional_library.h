// A shared library the program can do without (the sound systems, the print
// service, sound files): opened when first wanted, so that a machine without
// it still runs, and never closed, as such libraries keep threads and state
// of their own for the life of the process.
#pragma once

#include <string>

namespace keylark {

class OptionalLibrary {
 public:
  // Opens the library by its file name ("libasound.so.2"); `what` names it
  // in the errors ("ALSA library").
  OptionalLibrary(const char* fileName, std::string what);

  bool Opened() const { return handle_ != nullptr; }
  // Sets `function` to the library's function of that name; false, with the
  // reason in Error(), when the library is missing or lacks it.
  template <typename Function>
  bool Find(Function& function, const char* name) {
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): dlsym's own contract.
    function = reinterpret_cast<Function>(Symbol(name));
    return function != nullptr;
  }
  // Why the library or the last function sought is not there ("no ALSA
  // library (libasound.so.2: cannot open shared object file ...)").
  const std::string& Error() const { return error_; }

 private:
  void* Symbol(const char* name);

  void* handle_ = nullptr;
  std::string what_;
  std::string error_;
};

}  // namespace keylark

// The members of a library's function list (an X macro): each named as the
// function, of its pointer type.
#define KEYLARK_LIBRARY_MEMBER(name) \
  decltype(&::name) name = nullptr;  // NOLINT(bugprone-macro-parentheses)
// One function of the list sought in the OptionalLibrary `library`, joined by
// && so that the search stops at the first that is missing:
//   library.Opened() && FUNCTIONS(KEYLARK_LIBRARY_FIND) true
#define KEYLARK_LIBRARY_FIND(name) library.Find(name, #name)&&
