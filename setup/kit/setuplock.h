#pragma once
// One setup at a time: for this user (whose settings, entries and install log every run
// changes) and for each install folder it takes back or installs into. The locks are held
// from before the setup takes back what a killed run left until it ends, so no run ever takes
// back or replaces what another one is doing. They lie in the user's runtime folder, so a
// killed run's lock blocks nobody (win::NamedMutex). The uninstaller takes the same locks: it
// takes back a killed setup's changes too, and removes what a running one is putting in place.
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "platform/win/namedmutex.h"

class SetupLock {
 public:
  // Takes the user's lock and one for each of `installFolders`; false, with the reason in
  // `why` (in the setup's language for `codePage`), when another setup holds one of them or
  // a lock cannot be made. Nothing is held then.
  bool Take(const QStringList& installFolders, int codePage, QString* why);
  // Adds the lock of a further folder (one the checks chose later).
  bool TakeFolder(const QString& installFolder, int codePage, QString* why);
  // The uninstaller's: the user's lock and the one of `installFolder`, with its own reason.
  bool TakeForUninstall(const QString& installFolder, QString* why);

 private:
  bool TakeOne(const QString& name, const QString& folder, int codePage, QString* why);

  std::vector<std::unique_ptr<win::NamedMutex>> held_;
  QStringList names_;
  bool uninstalling_ = false;
};
