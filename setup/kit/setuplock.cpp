/*
 * Takes the named locks that keep two setups, or a setup and the uninstaller, apart. Each lock is
 * a win::NamedMutex named by a fixed prefix, a kind (user or folder) and a hash of what it guards.
 * Held locks stay in held_, with their names in names_, until Take starts again or the SetupLock
 * goes. A refusal explains itself in `why`, translated by SetupText.
 */
#include "setup/kit/setuplock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QStandardPaths>

#include "setup/kit/setuptexts.h"

namespace setuplock {

// A lock's name by what it guards: the folder's path may be long and hold any character.
QString NameOf(const QString& kind, const QString& what) {
  // Only the first 32 hex digits of the SHA-256 are kept, so every name has the same length
  // whatever the path holds.
  return QStringLiteral("Varnel-setup-") + kind + QLatin1Char('-') +
         QString::fromLatin1(
             QCryptographicHash::hash(what.toUtf8(), QCryptographicHash::Sha256).toHex().left(32));
}

// The user, as the setup sees one: where the settings' registry and the entries lie.
QString UserOf() {
  // Both locations go into the name, so runs that differ in either one get different user locks.
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QLatin1Char('\n') +
         QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

}  // namespace setuplock

bool SetupLock::Take(const QStringList& installFolders, int codePage, QString* why) {
  // A new Take starts from nothing: locks from an earlier call are dropped with their objects.
  held_.clear();
  names_.clear();
  bool ok = TakeOne(setuplock::NameOf(QStringLiteral("user"), setuplock::UserOf()), QString(),
                    codePage, why);
  // ok && stops at the first refusal: later folders are not tried, and `why` keeps the first
  // reason.
  for (const QString& f : installFolders) ok = ok && TakeFolder(f, codePage, why);
  if (!ok) {
    held_.clear();
    names_.clear();
  }
  return ok;
}

bool SetupLock::TakeFolder(const QString& installFolder, int codePage, QString* why) {
  // Relative and unclean spellings of one folder give one lock: ./x/../dir run from /home/u and
  // /home/u/dir both become /home/u/dir.
  const QString folder = QDir::cleanPath(QDir::current().absoluteFilePath(installFolder));
  return TakeOne(setuplock::NameOf(QStringLiteral("folder"), folder), folder, codePage, why);
}

bool SetupLock::TakeForUninstall(const QString& installFolder, QString* why) {
  uninstalling_ = true;
  return Take({installFolder}, 0, why);
}

bool SetupLock::TakeOne(const QString& name, const QString& folder, int codePage, QString* why) {
  // Asking again for a lock this object already holds succeeds without a second mutex, for example
  // TakeFolder on a folder Take already took.
  if (names_.contains(name)) return true;
  auto lock = std::make_unique<win::NamedMutex>(name);
  if (lock->held()) {
    held_.push_back(std::move(lock));
    names_.append(name);
    return true;
  }
  // The lock does not say who holds it: a setup or the uninstaller.
  if (lock->failed())
    *why = uninstalling_
               ? QStringLiteral("Cannot make the setup's lock file: there is no usable runtime "
                                "folder (XDG_RUNTIME_DIR); nothing was removed.")
               : QStringLiteral("Cannot make the setup's lock file: there is no usable runtime "
                                "folder (XDG_RUNTIME_DIR); nothing was installed.");
  else if (uninstalling_)
    *why = QStringLiteral("A setup or another uninstaller of Varnel is running. Let it finish, "
                          "then run the uninstaller again; nothing was removed.");
  else if (folder.isEmpty())
    *why = QStringLiteral("Another setup or the uninstaller of Varnel is running. Let it finish, "
                          "then run this one again; nothing was installed.");
  else
    *why = QStringLiteral("Another setup or the uninstaller is at work in %1. Let it finish, then "
                          "run this one again; nothing was installed.")
               .arg(folder);
  *why = SetupText(*why, codePage);
  // Nothing was added to held_ here; Take then drops whatever the same call had already taken.
  return false;
}
