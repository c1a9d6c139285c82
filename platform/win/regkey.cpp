/*
 * Forwards each operation of an open key to the Registry that opened it, passing the key's root
 * and path, so a RegKey holds no values of its own. Every method first checks isOpen(): a key that
 * is not open fails at once, with false, nullopt, RegType::None or an empty list, without reaching
 * the registry. readBool and writeBool are built on the integer calls rather than on the registry.
 */
#include "platform/win/regkey.h"

#include "platform/win/registry.h"

namespace win {

bool RegKey::valueExists(const QString& name) const {
  return isOpen() && registry_->valueExists(root_, path_, name);
}

RegType RegKey::valueType(const QString& name) const {
  return isOpen() ? registry_->valueType(root_, path_, name) : RegType::None;
}

std::optional<QString> RegKey::readString(const QString& name) const {
  if (!isOpen()) return std::nullopt;
  return registry_->readString(root_, path_, name);
}

std::optional<qint32> RegKey::readInteger(const QString& name) const {
  if (!isOpen()) return std::nullopt;
  return registry_->readInteger(root_, path_, name);
}

// A missing value and one of another type both give nullopt through readInteger; any non-zero
// integer reads as true, so a stored 5 gives true.
std::optional<bool> RegKey::readBool(const QString& name) const {
  const auto v = readInteger(name);
  if (!v) return std::nullopt;
  return *v != 0;
}

std::optional<QByteArray> RegKey::readBinary(const QString& name) const {
  if (!isOpen()) return std::nullopt;
  return registry_->readBinary(root_, path_, name);
}

std::optional<QStringList> RegKey::readMultiString(const QString& name) const {
  if (!isOpen()) return std::nullopt;
  return registry_->readMultiString(root_, path_, name);
}

bool RegKey::writeString(const QString& name, const QString& value) {
  return isOpen() && registry_->writeString(root_, path_, name, value);
}

bool RegKey::writeInteger(const QString& name, qint32 value) {
  return isOpen() && registry_->writeInteger(root_, path_, name, value);
}

// Booleans are written as the integer 1 or 0, which readBool turns back into true or false.
bool RegKey::writeBool(const QString& name, bool value) {
  return writeInteger(name, value ? 1 : 0);
}

bool RegKey::writeValues(const QList<RegValue>& values) {
  return isOpen() && registry_->writeValues(root_, path_, values);
}

bool RegKey::writeBinary(const QString& name, const QByteArray& value) {
  return isOpen() && registry_->writeBinary(root_, path_, name, value);
}

bool RegKey::writeMultiString(const QString& name, const QStringList& value) {
  return isOpen() && registry_->writeMultiString(root_, path_, name, value);
}

bool RegKey::deleteValue(const QString& name) {
  return isOpen() && registry_->deleteValue(root_, path_, name);
}

QStringList RegKey::valueNames() const {
  return isOpen() ? registry_->valueNames(root_, path_) : QStringList();
}

QStringList RegKey::subKeyNames() const {
  return isOpen() ? registry_->subKeyNames(root_, path_) : QStringList();
}

}  // namespace win
