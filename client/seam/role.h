#pragma once
// What one feature offers the others (a window to close, a count to ask, a list to reload),
// as a small interface of its own. Until the feature that fills a role is installed, callers
// reach the interface's own defaults, which do nothing or answer "none", so a caller never
// needs to know whether that feature exists yet.
//
//   Role<ContactLists>::Get().MarkAllOffline();   // a caller
//   Role<ContactLists>::Set(&contacts);           // the feature, when it is installed
//
// Main thread only. ResetRoles() (the tests' fixtures, through ResetClientState) puts every
// role back to its default.
#include <functional>

namespace roles_detail {
// Every role that was ever set, so that all can be put back at once.
void RememberReset(void (*reset)());
}  // namespace roles_detail

void ResetRoles();

template <class Interface>
class Role {
 public:
  static Interface& Get() { return current() ? *current() : fallback(); }
  // The feature's implementation; it must outlive its use, or be taken back with Set(nullptr).
  static void Set(Interface* impl) {
    static const bool remembered = (roles_detail::RememberReset(&Reset), true);
    (void)remembered;
    current() = impl;
  }
  static void Reset() { current() = nullptr; }
  static bool IsSet() { return current() != nullptr; }

 private:
  static Interface*& current() {
    static Interface* impl = nullptr;
    return impl;
  }
  static Interface& fallback() {
    static Interface none;
    return none;
  }
};
