/*
 * Loads a library with one dlopen under call_once and keeps either its handle or an install hint;
 * Symbol and Error go through Open first, so callers need no order of calls.
 */
#include "engine/core/SharedLibrary.h"

#include <dlfcn.h>

namespace engine {

SharedLibrary::SharedLibrary(const char* file, const char* what, const char* package)
    : file_(file), what_(what), package_(package) {}

bool SharedLibrary::Open() {
  std::call_once(tried_, [this] {
    handle_ = dlopen(file_, RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
      const char* why = dlerror();
      error_ = std::string(what_) + " could not be loaded (" + (why != nullptr ? why : file_) +
               "); install " + package_;
    }
    // Pairs with the acquire load in IsOpen, which reads without entering call_once.
    open_.store(handle_ != nullptr, std::memory_order_release);
  });
  return handle_ != nullptr;
}

void* SharedLibrary::Symbol(const char* name) { return Open() ? dlsym(handle_, name) : nullptr; }

const std::string& SharedLibrary::Error() {
  Open();
  return error_;
}

}  // namespace engine
