#pragma once
// An open registry key (what RegOpenKeyEx hands back). It works on the registry that opened
// it, which must outlive it. A default-constructed key is not open and every operation on it
// fails. Reads give nullopt when the value is missing or of another type, so that callers can
// write their default back.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/win/registryhive.h"

namespace win {

enum class RegRoot { CurrentUser, LocalMachine };

class Registry;

class RegKey {
 public:
  RegKey() = default;

  bool isOpen() const { return registry_ != nullptr; }
  explicit operator bool() const { return isOpen(); }
  RegRoot root() const { return root_; }
  const QString& path() const { return path_; }

  bool valueExists(const QString& name) const;
  RegType valueType(const QString& name) const;

  std::optional<QString> readString(const QString& name) const;
  std::optional<qint32> readInteger(const QString& name) const;
  // An integer value, true when not 0 (booleans are stored as DWORD 0 / 1).
  std::optional<bool> readBool(const QString& name) const;
  std::optional<QByteArray> readBinary(const QString& name) const;
  std::optional<QStringList> readMultiString(const QString& name) const;

  // Writes fail (false) when the key has been deleted since it was opened, or the file could
  // not be written.
  bool writeString(const QString& name, const QString& value);
  bool writeInteger(const QString& name, qint32 value);
  bool writeBool(const QString& name, bool value);
  bool writeBinary(const QString& name, const QByteArray& value);
  bool writeMultiString(const QString& name, const QStringList& value);
  // Several values in one write (see Registry::writeValues).
  bool writeValues(const QList<RegValue>& values);
  bool deleteValue(const QString& name);

  QStringList valueNames() const;
  QStringList subKeyNames() const;

 private:
  friend class Registry;
  RegKey(Registry* registry, RegRoot root, const QString& path)
      : registry_(registry), root_(root), path_(path) {}

  Registry* registry_ = nullptr;
  RegRoot root_ = RegRoot::CurrentUser;
  QString path_;
};

}  // namespace win
