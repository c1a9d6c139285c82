/*
 * Keeps the registry in one text file per root. Reads go through a cache for each root, which
 * hive() reloads when the file's stamp changes. Every write goes through modify(): it takes the
 * root's lock file, re-parses the file, applies a change callback, writes the result atomically
 * and then stores it in the cache. The public methods hold mutex_ around both. Paths under the Run
 * key go to AutostartEntries or to the Registry base class instead of the files.
 */
#include "platform/win/fileregistry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/win/atomicfile.h"
#include "platform/win/autostart.h"
#include "platform/win/ownerfiles.h"

namespace win {
namespace {

// Any root other than CurrentUser maps to the HKLM file.
const char* rootFileName(RegRoot root) {
  return root == RegRoot::CurrentUser ? "HKCU.reg" : "HKLM.reg";
}

// The label passed to serialize(), chosen by the same two-way test as rootFileName.
const char* rootName(RegRoot root) {
  return root == RegRoot::CurrentUser ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE";
}

// Empty or relative values are ignored. With XDG_CONFIG_HOME unset or relative, for example, the
// result is <home>/.config.
QString xdgBase(const char* var, const char* fallback) {
  const QString v = qEnvironmentVariable(var);
  return QDir::isAbsolutePath(v) ? v : QDir::homePath() + '/' + fallback;
}

// An exclusive lock on <file>.lock for one read-modify-write of the root's file.
class WriteLock {
 public:
  // Creates the lock file with mode 0600 if needed and blocks in flock until the lock is granted.
  // A failed open or flock leaves fd_ at -1, so held() reports false.
  explicit WriteLock(const QString& file)
      : fd_(::open(QFile::encodeName(file + ".lock").constData(), O_RDWR | O_CREAT | O_CLOEXEC,
                   0600)) {
    if (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~WriteLock() {
    if (fd_ >= 0) ::close(fd_);  // closing drops the lock
  }
  WriteLock(const WriteLock&) = delete;
  WriteLock& operator=(const WriteLock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_;
};

// A file that cannot be opened, including a missing one, yields a default-constructed hive, so the
// first write starts from that.
RegistryHive loadHive(const QString& file) {
  // The folder, the two roots' files and their lock files are the user's alone; an earlier
  // build left them readable to every user of the machine.
  NarrowFolderToOwner(QFileInfo(file).absolutePath());
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return RegistryHive();
  return RegistryHive::parse(f.readAll());
}

}  // namespace

FileRegistry::FileRegistry(const QString& directory) : directory_(directory) {}

// Evaluated on every call, so changes to TOLBRIN_REGISTRY_DIR or the XDG variables take effect at
// the next access. The two roots share a folder only when a directory is given or the variable is
// set.
QString FileRegistry::fileOf(RegRoot root) const {
  QString dir = directory_;
  if (dir.isEmpty()) dir = qEnvironmentVariable("TOLBRIN_REGISTRY_DIR");
  if (dir.isEmpty()) {
    dir = root == RegRoot::CurrentUser ? xdgBase("XDG_CONFIG_HOME", ".config")
                                       : xdgBase("XDG_DATA_HOME", ".local/share");
    dir += "/tolbrin/registry";
  }
  return dir + '/' + rootFileName(root);
}

// Both sides are case-folded and the argument is normalized first, so spellings that differ in
// case still match. The Run path is folded once and kept.
bool FileRegistry::isRunKey(const QString& path) {
  static const QString run =
      RegistryHive::fold(QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Run"));
  return RegistryHive::fold(RegistryHive::normalizePath(path)) == run;
}

// Index 0 caches CurrentUser and 1 the other root. The file is re-read when nothing was loaded
// yet, when fileOf now names another file, or when the stamp differs, which includes the file
// appearing or vanishing.
const RegistryHive& FileRegistry::hive(RegRoot root) {
  Cache& c = caches_[root == RegRoot::CurrentUser ? 0 : 1];
  const QString file = fileOf(root);
  const FileStamp now = FileStamp::of(file);
  if (!c.loaded || c.file != file || !(c.stamp == now)) {
    c.file = file;
    c.stamp = now;
    c.hive = loadHive(file);
    c.loaded = true;
  }
  return c.hive;
}

// The folder must exist before the lock file can be created in it. The file is re-read under the
// lock instead of taken from the cache, so another process's write since the last read is kept. A
// change that returns false, or a failed write, leaves the cache as it was.
bool FileRegistry::modify(RegRoot root, const std::function<bool(RegistryHive&)>& change) {
  const QString file = fileOf(root);
  if (!MakeOwnerFolder(QFileInfo(file).absolutePath())) return false;
  WriteLock lock(file);
  if (!lock.held()) return false;
  RegistryHive fresh = loadHive(file);
  if (!change(fresh)) return false;
  if (!WriteFileAtomically(file, fresh.serialize(rootName(root)), 0600)) return false;
  Cache& c = caches_[root == RegRoot::CurrentUser ? 0 : 1];
  c.file = file;
  // The stamp is taken after the write, so the next hive() sees the file as unchanged and skips a
  // re-read.
  c.stamp = FileStamp::of(file);
  c.hive = std::move(fresh);
  c.loaded = true;
  return true;
}

RegKey FileRegistry::openKey(RegRoot root, const QString& path, bool create) {
  const QString norm = RegistryHive::normalizePath(path);
  if (!RegistryHive::validPath(norm)) return RegKey();
  QMutexLocker lock(&mutex_);
  // The Run key counts as existing without any file access; a key handle for a new key is returned
  // only after the write succeeded.
  if (isRunKey(norm) || hive(root).hasKey(norm)) return keyFor(root, norm);
  if (!create) return RegKey();
  if (!modify(root, [&](RegistryHive& h) { return h.createKey(norm); })) return RegKey();
  return keyFor(root, norm);
}

RegKey FileRegistry::createKey(RegRoot root, const QString& path, const QList<RegValue>& values) {
  const QString norm = RegistryHive::normalizePath(path);
  if (!RegistryHive::validPath(norm)) return RegKey();
  if (!isRunKey(norm)) {
    QMutexLocker lock(&mutex_);
    if (!hive(root).hasKey(norm)) {
      // The key counts as made once createKey succeeds; the results of setValue do not change the
      // outcome.
      const bool made = modify(root, [&](RegistryHive& h) {
        if (!h.createKey(norm)) return false;
        for (const RegValue& v : values) h.setValue(norm, v);
        return true;
      });
      return made ? keyFor(root, norm) : RegKey();
    }
  }
  // A key that exists (or the Run key, whose values are autostart entries) is opened and
  // written as anywhere else.
  return Registry::createKey(root, norm, values);
}

bool FileRegistry::keyExists(RegRoot root, const QString& path) {
  if (isRunKey(path)) return true;
  QMutexLocker lock(&mutex_);
  return hive(root).hasKey(path);
}

// The cached hive is checked first, so a missing key returns false without taking the file lock.
bool FileRegistry::deleteKey(RegRoot root, const QString& path) {
  QMutexLocker lock(&mutex_);
  if (!hive(root).hasKey(path)) return false;
  return modify(root, [&](RegistryHive& h) { return h.removeKey(path); });
}

std::optional<RegValue> FileRegistry::readValue(RegRoot root, const QString& path,
                                                const QString& name) {
  // Run key values come from AutostartEntries and are reported as String values holding the
  // entry's command.
  if (isRunKey(path)) {
    const auto command = AutostartEntries::read(name);
    if (!command) return std::nullopt;
    RegValue v;
    v.name = name;
    v.type = RegType::String;
    v.text = *command;
    return v;
  }
  QMutexLocker lock(&mutex_);
  if (const RegValue* v = hive(root).value(path, name)) return *v;
  return std::nullopt;
}

bool FileRegistry::writeValue(RegRoot root, const QString& path, const RegValue& v) {
  if (isRunKey(path)) {
    // Autostart entries hold command lines only.
    return v.type == RegType::String && AutostartEntries::write(v.name, v.text);
  }
  QMutexLocker lock(&mutex_);
  return modify(root, [&](RegistryHive& h) { return h.setValue(path, v); });
}

// Every value is attempted even after one fails, because setValue runs before "&& ok". A single
// false makes modify() skip the write, so none of the values land.
bool FileRegistry::writeValues(RegRoot root, const QString& path, const QList<RegValue>& values) {
  if (values.isEmpty()) return true;
  if (isRunKey(path)) return Registry::writeValues(root, path, values);
  QMutexLocker lock(&mutex_);
  return modify(root, [&](RegistryHive& h) {
    bool ok = true;
    for (const RegValue& v : values) ok = h.setValue(path, v) && ok;
    return ok;
  });
}

// A value missing from the cache returns false with no write.
bool FileRegistry::deleteValue(RegRoot root, const QString& path, const QString& name) {
  if (isRunKey(path)) return AutostartEntries::remove(name);
  QMutexLocker lock(&mutex_);
  if (!hive(root).value(path, name)) return false;
  return modify(root, [&](RegistryHive& h) { return h.removeValue(path, name); });
}

QStringList FileRegistry::valueNames(RegRoot root, const QString& path) {
  if (isRunKey(path)) return AutostartEntries::names();
  QMutexLocker lock(&mutex_);
  return hive(root).valueNames(path);
}

// There is no Run key branch here; subkey names always come from the hive.
QStringList FileRegistry::subKeyNames(RegRoot root, const QString& path) {
  QMutexLocker lock(&mutex_);
  return hive(root).subKeyNames(path);
}

}  // namespace win
