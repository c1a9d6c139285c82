#pragma once
// A handler object's frames as a table of (code, member function): put into the program's
// frame table, or routed by code directly (tests, fuzzing, benchmarks).
#include <cstddef>

#include "client/seam/frametable.h"

template <class Owner>
struct FrameRoute {
  int code;
  void (Owner::*handler)(const FrameView&);
};

template <class Owner, std::size_t N>
void InstallFrameRoutes(FrameTable& table, Owner* owner, const FrameRoute<Owner> (&routes)[N]) {
  for (const FrameRoute<Owner>& r : routes)
    table.Set(r.code, [owner, h = r.handler](const FrameView& f) { (owner->*h)(f); });
}

// False when no route has the frame's code.
template <class Owner, std::size_t N>
bool RouteFrame(Owner* owner, const FrameRoute<Owner> (&routes)[N], const FrameView& f) {
  for (const FrameRoute<Owner>& r : routes) {
    if (r.code != f.code) continue;
    (owner->*r.handler)(f);
    return true;
  }
  return false;
}
