/*
 * Collects the feature installers that register themselves during static initialisation, and
 * installs them into one FeatureHost in name order on the first call to Features(). The host keeps
 * reset callbacks and role callbacks that ResetState runs. Reinstall clears the host's frames,
 * timers, messages, life and callbacks, then runs every installer again.
 */
#include "client/seam/features.h"

#include <algorithm>
#include <cstring>

#include "client/seam/role.h"

namespace {

struct Declared {
  const char* name;
  FeatureInstaller::Install install;
};

// Filled by the installers' constructors during static initialisation, hence a function
// static: it exists before the first of them runs.
std::vector<Declared>& DeclaredFeatures() {
  static std::vector<Declared> list;
  return list;
}

void InstallAll(FeatureHost& host) {
  // Sorted on a copy, so the declared list keeps its registration order and each Reinstall sorts
  // it afresh.
  std::vector<Declared> list = DeclaredFeatures();
  std::sort(list.begin(), list.end(),
            [](const Declared& a, const Declared& b) { return std::strcmp(a.name, b.name) < 0; });
  for (const Declared& d : list) d.install(host);
}

}  // namespace

FeatureInstaller::FeatureInstaller(const char* name, Install install) {
  DeclaredFeatures().push_back({name, install});
}

// An empty std::function is not stored, so ResetState never calls one.
void FeatureHost::AddReset(std::function<void()> reset) {
  if (reset) resets_.push_back(std::move(reset));
}

// Order matters: the feature resets run first, then the roles are set back, and the role callbacks
// refill them in the order they were added.
void FeatureHost::ResetState() const {
  for (const auto& reset : resets_) reset();
  ResetRoles();
  for (const auto& role : roles_) role();
}

void FeatureHost::Reinstall() {
  ResetRoles();
  frames.Clear();
  timers.Clear();
  messages.Clear();
  life.Clear();
  resets_.clear();
  roles_.clear();
  InstallAll(*this);
}

FeatureHost& Features() {
  static FeatureHost host;
  // A function static is initialised only once, so the installers run on the first call only, and
  // later calls just return the host.
  static const bool installed = (InstallAll(host), true);
  (void)installed;
  return host;
}
