#include "platform/win/registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/win/atomicfile.h"
#include "platform/win/autostart.h"

namespace win {

std::atomic<bool> Registry::openFailure_{false};

namespace {

const char* rootFileName(RegRoot root) {
  return root == RegRoot::CurrentUser ? "HKCU.reg" : "HKLM.reg";
}

const char* rootName(RegRoot root) {
  return root == RegRoot::CurrentUser ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE";
}

QString xdgBase(const char* var, const char* fallback) {
  const QString v = qEnvironmentVariable(var);
  return QDir::isAbsolutePath(v) ? v : QDir::homePath() + '/' + fallback;
}

// An exclusive lock on <file>.lock for one read-modify-write of the root's file.
class WriteLock {
 public:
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

RegValue makeValue(const QString& name, RegType type) {
  RegValue v;
  v.name = name;
  v.type = type;
  return v;
}

RegistryHive loadHive(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return RegistryHive();
  return RegistryHive::parse(f.readAll());
}

}  // namespace

Registry& Registry::instance() {
  static Registry registry;
  return registry;
}

void Registry::setDirectory(const QString& dir) {
  Registry& r = instance();
  QMutexLocker lock(&r.mutex_);
  r.directory_ = dir;
  for (Cache& c : r.caches_) c = Cache{};
}

void Registry::setOpenFailure(bool fail) {
  openFailure_ = fail;
}

bool Registry::openFailure() {
  return openFailure_;
}

QString Registry::fileOf(RegRoot root) const {
  QString dir = directory_;
  if (dir.isEmpty()) dir = qEnvironmentVariable("TOLBRIN_REGISTRY_DIR");
  if (dir.isEmpty()) {
    dir = root == RegRoot::CurrentUser ? xdgBase("XDG_CONFIG_HOME", ".config")
                                       : xdgBase("XDG_DATA_HOME", ".local/share");
    dir += "/tolbrin/registry";
  }
  return dir + '/' + rootFileName(root);
}

bool Registry::isRunKey(const QString& path) {
  static const QString run =
      RegistryHive::fold(QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Run"));
  return RegistryHive::fold(RegistryHive::normalizePath(path)) == run;
}

const RegistryHive& Registry::hive(RegRoot root) {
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

bool Registry::modify(RegRoot root, const std::function<bool(RegistryHive&)>& change) {
  const QString file = fileOf(root);
  if (!QDir().mkpath(QFileInfo(file).absolutePath())) return false;
  WriteLock lock(file);
  if (!lock.held()) return false;
  RegistryHive fresh = loadHive(file);
  if (!change(fresh)) return false;
  if (!WriteFileAtomically(file, fresh.serialize(rootName(root)), 0600)) return false;
  Cache& c = caches_[root == RegRoot::CurrentUser ? 0 : 1];
  c.file = file;
  c.stamp = FileStamp::of(file);
  c.hive = std::move(fresh);
  c.loaded = true;
  return true;
}

RegKey Registry::openKey(RegRoot root, const QString& path, bool create) {
  if (openFailure_) return RegKey();
  const QString norm = RegistryHive::normalizePath(path);
  if (!RegistryHive::validPath(norm)) return RegKey();
  QMutexLocker lock(&mutex_);
  if (isRunKey(norm) || hive(root).hasKey(norm)) return RegKey(this, root, norm);
  if (!create) return RegKey();
  if (!modify(root, [&](RegistryHive& h) { return h.createKey(norm); })) return RegKey();
  return RegKey(this, root, norm);
}

bool Registry::keyExists(RegRoot root, const QString& path) {
  if (isRunKey(path)) return true;
  QMutexLocker lock(&mutex_);
  return hive(root).hasKey(path);
}

bool Registry::deleteKey(RegRoot root, const QString& path) {
  QMutexLocker lock(&mutex_);
  if (!hive(root).hasKey(path)) return false;
  return modify(root, [&](RegistryHive& h) { return h.removeKey(path); });
}

std::optional<RegValue> Registry::readValue(RegRoot root, const QString& path,
                                            const QString& name) {
  if (isRunKey(path)) {
    const auto command = AutostartEntries::read(name);
    if (!command) return std::nullopt;
    RegValue v = makeValue(name, RegType::String);
    v.text = *command;
    return v;
  }
  QMutexLocker lock(&mutex_);
  if (const RegValue* v = hive(root).value(path, name)) return *v;
  return std::nullopt;
}

RegType Registry::valueType(RegRoot root, const QString& path, const QString& name) {
  const auto v = readValue(root, path, name);
  return v ? v->type : RegType::None;
}

bool Registry::valueExists(RegRoot root, const QString& path, const QString& name) {
  return valueType(root, path, name) != RegType::None;
}

std::optional<RegValue> Registry::readTyped(RegRoot root, const QString& path, const QString& name,
                                            RegType type) {
  auto v = readValue(root, path, name);
  if (!v || v->type != type) return std::nullopt;
  return v;
}

std::optional<QString> Registry::readString(RegRoot root, const QString& path,
                                            const QString& name) {
  const auto v = readTyped(root, path, name, RegType::String);
  return v ? std::optional<QString>(v->text) : std::nullopt;
}

std::optional<qint32> Registry::readInteger(RegRoot root, const QString& path,
                                            const QString& name) {
  const auto v = readTyped(root, path, name, RegType::Integer);
  return v ? std::optional<qint32>(static_cast<qint32>(v->number)) : std::nullopt;
}

std::optional<QByteArray> Registry::readBinary(RegRoot root, const QString& path,
                                               const QString& name) {
  const auto v = readTyped(root, path, name, RegType::Binary);
  return v ? std::optional<QByteArray>(v->bytes) : std::nullopt;
}

std::optional<QStringList> Registry::readMultiString(RegRoot root, const QString& path,
                                                     const QString& name) {
  const auto v = readTyped(root, path, name, RegType::MultiString);
  return v ? std::optional<QStringList>(v->list) : std::nullopt;
}

bool Registry::writeValue(RegRoot root, const QString& path, const RegValue& v) {
  if (isRunKey(path)) {
    // Autostart entries hold command lines only.
    return v.type == RegType::String && AutostartEntries::write(v.name, v.text);
  }
  QMutexLocker lock(&mutex_);
  return modify(root, [&](RegistryHive& h) { return h.setValue(path, v); });
}

bool Registry::writeString(RegRoot root, const QString& path, const QString& name,
                           const QString& value) {
  RegValue v = makeValue(name, RegType::String);
  v.text = value;
  return writeValue(root, path, v);
}

bool Registry::writeInteger(RegRoot root, const QString& path, const QString& name, qint32 value) {
  RegValue v = makeValue(name, RegType::Integer);
  v.number = static_cast<quint32>(value);
  return writeValue(root, path, v);
}

bool Registry::writeBinary(RegRoot root, const QString& path, const QString& name,
                           const QByteArray& value) {
  RegValue v = makeValue(name, RegType::Binary);
  v.bytes = value;
  return writeValue(root, path, v);
}

bool Registry::writeMultiString(RegRoot root, const QString& path, const QString& name,
                                const QStringList& value) {
  RegValue v = makeValue(name, RegType::MultiString);
  v.list = value;
  return writeValue(root, path, v);
}

bool Registry::deleteValue(RegRoot root, const QString& path, const QString& name) {
  if (isRunKey(path)) return AutostartEntries::remove(name);
  QMutexLocker lock(&mutex_);
  if (!hive(root).value(path, name)) return false;
  return modify(root, [&](RegistryHive& h) { return h.removeValue(path, name); });
}

QStringList Registry::valueNames(RegRoot root, const QString& path) {
  if (isRunKey(path)) return AutostartEntries::names();
  QMutexLocker lock(&mutex_);
  return hive(root).valueNames(path);
}

QStringList Registry::subKeyNames(RegRoot root, const QString& path) {
  QMutexLocker lock(&mutex_);
  return hive(root).subKeyNames(path);
}

}  // namespace win
