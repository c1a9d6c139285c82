#include "platform/util/ondemandlibrary.h"

#include <dlfcn.h>

#include <cstdio>

namespace util {

void OnDemandLibrary::Load() {
  // Its own references stay inside it, and nothing of it joins the program's global scope.
  void* handle = ::dlopen(fileName_.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = ::dlerror();
    std::lock_guard lock(errorLock_);
    error_ = why ? why : "cannot load " + fileName_;
    std::fprintf(stderr, "cannot load a library: %s\n", error_.c_str());
    return;
  }
  handle_.store(handle, std::memory_order_release);
}

void* OnDemandLibrary::Symbol(const char* name) {
  std::call_once(once_, [this] { Load(); });
  void* handle = handle_.load(std::memory_order_acquire);
  return handle ? ::dlsym(handle, name) : nullptr;
}

std::string OnDemandLibrary::Error() const {
  std::lock_guard lock(errorLock_);
  return error_;
}

}  // namespace util
