/*
 * Implements the typed layer shared by every registry and the process-wide holder of the registry
 * in use. Each typed read goes through readValue and drops a value of another type. Each typed
 * write builds a RegValue with its name and type set and hands it to writeValue. The holder is a
 * function-local static: registry() fills it with a FileRegistry on first use or after a null
 * install, and setRegistry swaps it and gives the old one back.
 */
#include "platform/win/registry.h"

#include "platform/win/fileregistry.h"

namespace win {
namespace {

RegValue makeValue(const QString& name, RegType type) {
  RegValue v;
  v.name = name;
  v.type = type;
  return v;
}

std::unique_ptr<Registry>& installed() {
  // Starts empty; nothing is built until registry() is first called.
  static std::unique_ptr<Registry> registry;
  return registry;
}

}  // namespace

Registry& registry() {
  std::unique_ptr<Registry>& r = installed();
  // Made lazily, so a test that installs its own registry before the first call never creates the
  // file-backed one.
  if (!r) r = std::make_unique<FileRegistry>();
  return *r;
}

std::unique_ptr<Registry> setRegistry(std::unique_ptr<Registry> registry) {
  auto old = std::move(installed());
  installed() = std::move(registry);  // null: the next registry() makes the default one
  return old;
}

RegType Registry::valueType(RegRoot root, const QString& path, const QString& name) {
  const auto v = readValue(root, path, name);
  // A missing value reports None, which is what valueExists tests for.
  return v ? v->type : RegType::None;
}

bool Registry::valueExists(RegRoot root, const QString& path, const QString& name) {
  return valueType(root, path, name) != RegType::None;
}

std::optional<RegValue> Registry::readTyped(RegRoot root, const QString& path, const QString& name,
                                            RegType type) {
  auto v = readValue(root, path, name);
  // A missing value and one of another type both give nullopt, so a String read of an Integer
  // value fails rather than converting.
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
  // The stored 32-bit number is read back as signed: 0xFFFFFFFF gives -1.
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

bool Registry::writeString(RegRoot root, const QString& path, const QString& name,
                           const QString& value) {
  RegValue v = makeValue(name, RegType::String);
  v.text = value;
  return writeValue(root, path, v);
}

bool Registry::writeInteger(RegRoot root, const QString& path, const QString& name, qint32 value) {
  RegValue v = makeValue(name, RegType::Integer);
  // Stored as unsigned bits, so -1 is kept as 0xFFFFFFFF and reads back as -1.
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

RegKey Registry::createKey(RegRoot root, const QString& path, const QList<RegValue>& values) {
  // The key is opened with create, so missing parents are made; the key as returned is the result,
  // whatever the writes then report.
  RegKey key = openKey(root, path, true);
  key.writeValues(values);
  return key;
}

bool Registry::writeValues(RegRoot root, const QString& path, const QList<RegValue>& values) {
  bool ok = true;
  // Every value is tried even after a failure: writeValue comes first, so && never skips it, and
  // ok stays false once any write has failed.
  for (const RegValue& v : values) ok = writeValue(root, path, v) && ok;
  return ok;
}

}  // namespace win
