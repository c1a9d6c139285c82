#pragma once
// The registry: typed values under HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE, behind an
// interface. FileRegistry (fileregistry.h) keeps them in one text file per root, as the
// program uses them; FakeRegistry (fakeregistry.h) keeps them in memory for the tests. The
// client asks registry() for the one in use.
//
// What every implementation keeps to:
// - Key paths and value names are case-insensitive and keep the spelling of their first
//   write; a path may start or end with a backslash, and empty parts are dropped.
// - openKey without `create` fails for a missing key; with it, missing parents are created.
// - A value holds one type; writing another type replaces it. A read of a missing value or
//   one of another type gives nullopt, so that callers can write their default back.
// - Writes under a key that no longer exists fail, and so does anything on a key that is not
//   open.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "platform/win/registryhive.h"
#include "platform/win/regkey.h"

namespace win {

class Registry {
 public:
  virtual ~Registry() = default;

  // RegOpenKeyEx / RegCreateKeyEx: an invalid key when the key is missing (and `create` is
  // false), or cannot be opened, created or written. The key refers to this registry and must
  // not outlive it.
  virtual RegKey openKey(RegRoot root, const QString& path, bool create) = 0;
  // openKey with `create`, and `values` written into the key, in one write where the store can
  // (the file registry writes its file once for both). An invalid key when the key cannot be
  // opened or created.
  virtual RegKey createKey(RegRoot root, const QString& path, const QList<RegValue>& values);
  virtual bool keyExists(RegRoot root, const QString& path) = 0;
  // Deletes the key with its sub-keys; false when there was no such key.
  virtual bool deleteKey(RegRoot root, const QString& path) = 0;

  virtual std::optional<RegValue> readValue(RegRoot root, const QString& path,
                                            const QString& name) = 0;
  // The key must exist.
  virtual bool writeValue(RegRoot root, const QString& path, const RegValue& value) = 0;
  // Several values of one key in one write where the store can (the file registry writes its
  // file once); false when any of them failed.
  virtual bool writeValues(RegRoot root, const QString& path, const QList<RegValue>& values);
  // False when there was no such value.
  virtual bool deleteValue(RegRoot root, const QString& path, const QString& name) = 0;

  // In the order the values were first written (the file registry's Run key: see there).
  virtual QStringList valueNames(RegRoot root, const QString& path) = 0;
  virtual QStringList subKeyNames(RegRoot root, const QString& path) = 0;

  // Typed access on top of readValue / writeValue.
  RegType valueType(RegRoot root, const QString& path, const QString& name);
  bool valueExists(RegRoot root, const QString& path, const QString& name);
  std::optional<QString> readString(RegRoot root, const QString& path, const QString& name);
  std::optional<qint32> readInteger(RegRoot root, const QString& path, const QString& name);
  std::optional<QByteArray> readBinary(RegRoot root, const QString& path, const QString& name);
  std::optional<QStringList> readMultiString(RegRoot root, const QString& path,
                                             const QString& name);
  bool writeString(RegRoot root, const QString& path, const QString& name, const QString& v);
  bool writeInteger(RegRoot root, const QString& path, const QString& name, qint32 v);
  bool writeBinary(RegRoot root, const QString& path, const QString& name, const QByteArray& v);
  bool writeMultiString(RegRoot root, const QString& path, const QString& name,
                        const QStringList& v);

 protected:
  // An open key of this registry (for openKey); `path` is normalised.
  RegKey keyFor(RegRoot root, const QString& path) { return RegKey(this, root, path); }

 private:
  std::optional<RegValue> readTyped(RegRoot root, const QString& path, const QString& name,
                                    RegType type);
};

// The registry in use: the file registry unless start-up or a test installed another.
// Install before other threads use it; keys opened from the old one must be gone by then.
Registry& registry();
// Installs `registry` (null returns to a file registry with the default files); returns the
// one installed before.
std::unique_ptr<Registry> setRegistry(std::unique_ptr<Registry> registry);

}  // namespace win
