/*
 * Opens a library with dlopen and looks up functions with dlsym, keeping a readable reason in
 * error_ when either fails.
 */
#include "platform/optional_library.h"

#include <dlfcn.h>

#include <utility>

namespace keylark {

OptionalLibrary::OptionalLibrary(const char* fileName, std::string what) : what_(std::move(what)) {
  handle_ = ::dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* why = ::dlerror();
    error_ = "no " + what_ + " (" + (why != nullptr ? why : fileName) + ")";
  }
}

void* OptionalLibrary::Symbol(const char* name) {
  if (handle_ == nullptr) return nullptr;
  ::dlerror();
  void* symbol = ::dlsym(handle_, name);
  if (symbol == nullptr) error_ = "the " + what_ + " lacks " + name;
  return symbol;
}

}  // namespace keylark
