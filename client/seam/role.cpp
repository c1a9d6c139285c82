/*
 * Keeps each role's reset, registered on its first Set, and ResetRoles calls them all.
 */
#include "client/seam/role.h"

#include <vector>

namespace {
std::vector<void (*)()>& Resets() {
  static std::vector<void (*)()> resets;
  return resets;
}
}  // namespace

void roles_detail::RememberReset(void (*reset)()) {
  Resets().push_back(reset);
}

void ResetRoles() {
  for (auto* reset : Resets()) reset();
}
