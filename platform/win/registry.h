#pragma once
// The registry: typed values under HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE, kept in one text
// file per root:
//   $TOLBRIN_REGISTRY_DIR/HKCU.reg and HKLM.reg when that variable is set, else
//   $XDG_CONFIG_HOME/tolbrin/registry/HKCU.reg (default ~/.config/...) and
//   $XDG_DATA_HOME/tolbrin/registry/HKLM.reg (default ~/.local/share/...).
//
// Key paths are case-insensitive and may start with a backslash. Every write locks the root's
// file (<file>.lock), re-reads it, applies the change and replaces the file through a
// temporary file, so that concurrent writers of other processes lose nothing and readers never
// see half a file; a write that did not reach the disk returns false. Reads re-read the file
// when another process replaced it.
//
// The values of ...\CurrentVersion\Run (under either root) live as XDG autostart entries
// instead (see AutostartEntries), so that "start with the system" works on the desktop.
#include <QMutex>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <optional>

#include "platform/win/filestamp.h"
#include "platform/win/registryhive.h"
#include "platform/win/regkey.h"

namespace win {

class Registry {
 public:
  // The process-wide registry.
  static Registry& instance();

  // Points both root files at `dir` (tests use a temp folder); an empty text returns to
  // TOLBRIN_REGISTRY_DIR or the defaults. Cached contents are dropped either way.
  static void setDirectory(const QString& dir);
  // While set, every openKey fails, as when the key's security forbids access.
  static void setOpenFailure(bool fail);
  static bool openFailure();

  QString fileOf(RegRoot root) const;

  // RegOpenKeyEx / RegCreateKeyEx: an invalid key when the key is missing (and `create` is
  // false), cannot be created or written, or open failures are injected.
  RegKey openKey(RegRoot root, const QString& path, bool create);
  bool keyExists(RegRoot root, const QString& path);
  // Deletes the key with its sub-keys.
  bool deleteKey(RegRoot root, const QString& path);

  RegType valueType(RegRoot root, const QString& path, const QString& name);
  bool valueExists(RegRoot root, const QString& path, const QString& name);
  std::optional<QString> readString(RegRoot root, const QString& path, const QString& name);
  std::optional<qint32> readInteger(RegRoot root, const QString& path, const QString& name);
  std::optional<QByteArray> readBinary(RegRoot root, const QString& path, const QString& name);
  std::optional<QStringList> readMultiString(RegRoot root, const QString& path,
                                             const QString& name);

  // The key must exist.
  bool writeString(RegRoot root, const QString& path, const QString& name, const QString& v);
  bool writeInteger(RegRoot root, const QString& path, const QString& name, qint32 v);
  bool writeBinary(RegRoot root, const QString& path, const QString& name, const QByteArray& v);
  bool writeMultiString(RegRoot root, const QString& path, const QString& name,
                        const QStringList& v);
  bool deleteValue(RegRoot root, const QString& path, const QString& name);

  QStringList valueNames(RegRoot root, const QString& path);
  QStringList subKeyNames(RegRoot root, const QString& path);

  // True for the Run key whose values are autostart entries.
  static bool isRunKey(const QString& path);

 private:
  struct Cache {
    QString file;
    FileStamp stamp;
    RegistryHive hive;
    bool loaded = false;
  };

  Registry() = default;
  // The root's contents, re-read when the file changed. Call with mutex_ held.
  const RegistryHive& hive(RegRoot root);
  // Applies `change` to a fresh copy under the file lock and writes it; the cache takes the
  // result only when it reached the disk. Call with mutex_ held.
  bool modify(RegRoot root, const std::function<bool(RegistryHive&)>& change);
  bool writeValue(RegRoot root, const QString& path, const RegValue& v);
  std::optional<RegValue> readValue(RegRoot root, const QString& path, const QString& name);
  std::optional<RegValue> readTyped(RegRoot root, const QString& path, const QString& name,
                                    RegType type);

  QMutex mutex_;
  Cache caches_[2];
  QString directory_;
  static std::atomic<bool> openFailure_;
};

}  // namespace win
