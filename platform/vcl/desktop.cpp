/*
 * Holds the desktop in use in a function-local slot, creating the X11 one on first use.
 */
#include "platform/vcl/desktop.h"

#include "platform/vcl/x11desktop.h"

namespace vcl {

namespace desktop_cpp {
std::unique_ptr<Desktop>& current() {
  static std::unique_ptr<Desktop> d;
  return d;
}
}  // namespace desktop_cpp

Desktop& desktop() {
  auto& d = desktop_cpp::current();
  if (!d) d = std::make_unique<X11Desktop>();
  return *d;
}

void setDesktop(std::unique_ptr<Desktop> d) {
  desktop_cpp::current() = std::move(d);
}

// previous_ takes whatever the slot held, null included, so the destructor restores exactly that.
ScopedDesktop::ScopedDesktop(std::unique_ptr<Desktop> d)
    : previous_(std::move(desktop_cpp::current())) {
  desktop_cpp::current() = std::move(d);
}

ScopedDesktop::~ScopedDesktop() {
  desktop_cpp::current() = std::move(previous_);
}

}  // namespace vcl
