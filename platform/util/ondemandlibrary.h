#pragma once
// A shared library that the program loads the first time one of its functions is called,
// rather than when it starts: the capture, playback and speech libraries serve calls only, and
// a start that maps them (and what they link) pays for something the login window never uses.
//
// The file is looked for as a library the program linked at load time would be (a name
// without a slash through the program's run path, which names its own folder first), or at
// the full path given. It is loaded once, on the first Symbol() of any thread; a library that
// cannot be loaded stays unloaded, and every Symbol() answers null.
#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

namespace util {

class OnDemandLibrary {
 public:
  explicit OnDemandLibrary(std::string fileName) : fileName_(std::move(fileName)) {}
  OnDemandLibrary(const OnDemandLibrary&) = delete;
  OnDemandLibrary& operator=(const OnDemandLibrary&) = delete;
  // The library stays loaded for the rest of the process: its threads and the functions
  // other code holds must not outlive it.
  ~OnDemandLibrary() = default;

  // The address of `name`, loading the library first when it is not loaded yet.
  void* Symbol(const char* name);
  template <typename Function>
  Function* Get(const char* name) {
    return reinterpret_cast<Function*>(Symbol(name));
  }
  // Whether an earlier Symbol() loaded it (nothing is loaded by asking).
  bool Loaded() const { return handle_.load(std::memory_order_acquire) != nullptr; }
  // Why it could not be loaded, once a load was tried and failed.
  std::string Error() const;

 private:
  void Load();

  const std::string fileName_;
  std::once_flag once_;
  std::atomic<void*> handle_{nullptr};
  mutable std::mutex errorLock_;
  std::string error_;
};

// A module of the program's own, loaded the first time it is asked for, whose one export (a
// function with C linkage and no arguments, named Handover::kExport) hands over a struct of
// interface pointers that lives as long as the process; Handover::Complete() says whether it
// has every part. The sound and the network modules are two (platform/media/soundmodule.h,
// platform/net/netmodule.h).
template <typename Handover>
class OnDemandModule {
 public:
  using Export = const Handover*();

  // `fileName` as OnDemandLibrary takes it.
  explicit OnDemandModule(std::string fileName) : library_(std::move(fileName)) {}
  OnDemandModule(const OnDemandModule&) = delete;
  OnDemandModule& operator=(const OnDemandModule&) = delete;

  // What the module hands over, loading it first; null when the module, its export or a part
  // is missing (the reason is printed once, and Error() keeps it).
  const Handover* Server() {
    std::call_once(once_, [this] {
      auto* entry = library_.template Get<Export>(Handover::kExport);
      if (!library_.Loaded()) {
        error_ = library_.Error();  // printed by the library's load
        return;
      }
      const Handover* server = entry ? entry() : nullptr;
      if (server && server->Complete()) {
        server_ = server;
        return;
      }
      error_ = entry ? "the module's " : "the module has no ";
      error_ += Handover::kExport;
      if (entry) error_ += " hands over nothing whole";
      std::fprintf(stderr, "%s\n", error_.c_str());
    });
    return server_;
  }
  // Whether an earlier Server() loaded the file (nothing is loaded by asking).
  bool Loaded() const { return library_.Loaded(); }
  // Why Server() answered null; empty before it was asked and when it answered.
  std::string Error() const { return server_ ? std::string() : error_; }

 private:
  OnDemandLibrary library_;
  std::once_flag once_;
  const Handover* server_ = nullptr;
  std::string error_;
};

}  // namespace util

// Inside a function that has the name and signature of an export of `lib` and stands in for
// it: `real`, that export of the loaded library (null when it cannot be had), resolved once.
#define TOLBRIN_FORWARD(lib, name) static auto* const real = (lib).Get<decltype(name)>(#name)
