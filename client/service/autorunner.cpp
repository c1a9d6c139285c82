/*
 * Reads and changes the program's Run value under the two registry roots. Load sets on_ and place_
 * from whichever root holds the value, looking at CurrentUser first. SetAutoRun deletes the value
 * from both roots and, when switching on, writes it at place_. It then calls Load, so on_ reports
 * what the registry holds.
 */
#include "client/service/autorunner.h"

#include <QCoreApplication>

#include "platform/win/autostart.h"
#include "platform/win/registry.h"

namespace autorunner_cpp {

const QString& RunKey() {
  static const QString key = QString::fromLatin1(AutoRunner::kRunKey);
  return key;
}

bool Holds(win::RegRoot root, const QString& name) {
  return win::registry().valueExists(root, RunKey(), name);
}

bool Write(win::RegRoot root, const QString& name) {
  win::Registry& reg = win::registry();
  // If the Run key cannot be opened, no write is tried.
  if (!reg.openKey(root, RunKey(), true).isOpen()) return false;
  return reg.writeString(root, RunKey(), name, AutoRunner::Command());
}

}  // namespace autorunner_cpp

using namespace autorunner_cpp;

QString AutoRunner::Command() {
  return win::AutostartEntries::commandLine({QCoreApplication::applicationFilePath()});
}

void AutoRunner::Load() {
  if (Holds(win::RegRoot::CurrentUser, name_)) {
    on_ = true;
    place_ = win::RegRoot::CurrentUser;
  } else if (Holds(win::RegRoot::LocalMachine, name_)) {
    on_ = true;
    place_ = win::RegRoot::LocalMachine;
  } else {
    on_ = false;
    place_ = win::RegRoot::CurrentUser;
  }
}

bool AutoRunner::SetAutoRun(bool on) {
  // Asking for the current state returns at once and leaves the registry untouched.
  if (on == on_) return on_;
  win::Registry& reg = win::registry();
  reg.deleteValue(win::RegRoot::CurrentUser, RunKey(), name_);
  reg.deleteValue(win::RegRoot::LocalMachine, RunKey(), name_);
  // Only a write refused at LocalMachine falls back; a refused CurrentUser write leaves the state
  // off.
  if (on && !Write(place_, name_) && place_ == win::RegRoot::LocalMachine)
    Write(win::RegRoot::CurrentUser, name_);
  // Read back; the remembered place stays unless the value now lies elsewhere.
  const win::RegRoot remembered = place_;
  Load();
  // Example: with place_ at LocalMachine, switching off empties both roots and Load would set
  // CurrentUser; LocalMachine is put back so the next switch-on writes there again.
  if (!on_) place_ = remembered;
  return on_;
}
