#pragma once
// The registry as the program keeps it: one text file per root (the format is RegistryHive's),
//   <directory>/HKCU.reg and HKLM.reg when a directory is given, else
//   $TOLBRIN_REGISTRY_DIR/HKCU.reg and HKLM.reg when that variable is set, else
//   $XDG_CONFIG_HOME/tolbrin/registry/HKCU.reg (default ~/.config/...) and
//   $XDG_DATA_HOME/tolbrin/registry/HKLM.reg (default ~/.local/share/...).
//
// Every write locks the root's file (<file>.lock), re-reads it, applies the change and
// replaces the file through a temporary file, so that concurrent writers of other processes
// lose nothing and readers never see half a file; a write that did not reach the disk returns
// false. Reads re-read the file when another process replaced it.
//
// The values of ...\CurrentVersion\Run (under either root) live as XDG autostart entries
// instead (see AutostartEntries), so that "start with the system" works on the desktop. That
// key always exists, holds string values only, and lists its values by entry file name.
#include <QMutex>
#include <QString>
#include <functional>

#include "platform/win/filestamp.h"
#include "platform/win/registry.h"

namespace win {

class FileRegistry : public Registry {
 public:
  // An empty `directory` follows TOLBRIN_REGISTRY_DIR or the defaults, as they stand at each
  // access. Nothing is read before the first access.
  explicit FileRegistry(const QString& directory = QString());

  QString fileOf(RegRoot root) const;
  // True for the Run key whose values are autostart entries.
  static bool isRunKey(const QString& path);

  RegKey openKey(RegRoot root, const QString& path, bool create) override;
  // A missing key is created with its values in one write of the file; when that write fails,
  // neither the key nor the values are there.
  RegKey createKey(RegRoot root, const QString& path, const QList<RegValue>& values) override;
  bool keyExists(RegRoot root, const QString& path) override;
  bool deleteKey(RegRoot root, const QString& path) override;
  std::optional<RegValue> readValue(RegRoot root, const QString& path,
                                    const QString& name) override;
  bool writeValue(RegRoot root, const QString& path, const RegValue& value) override;
  bool writeValues(RegRoot root, const QString& path, const QList<RegValue>& values) override;
  bool deleteValue(RegRoot root, const QString& path, const QString& name) override;
  QStringList valueNames(RegRoot root, const QString& path) override;
  QStringList subKeyNames(RegRoot root, const QString& path) override;

 private:
  struct Cache {
    QString file;
    FileStamp stamp;
    RegistryHive hive;
    bool loaded = false;
  };

  // The root's contents, re-read when the file changed. Call with mutex_ held.
  const RegistryHive& hive(RegRoot root);
  // Applies `change` to a fresh copy under the file lock and writes it; the cache takes the
  // result only when it reached the disk. Call with mutex_ held.
  bool modify(RegRoot root, const std::function<bool(RegistryHive&)>& change);

  const QString directory_;
  QMutex mutex_;
  Cache caches_[2];
};

}  // namespace win
