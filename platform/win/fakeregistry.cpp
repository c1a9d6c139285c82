/*
 * Keeps the registry in memory. Each call takes the one mutex and forwards to the hive of its
 * root: CurrentUser uses one hive and every other root shares the second. ScopedFakeRegistry
 * installs a fresh fake and restores the previous registry when it goes away.
 */
#include "platform/win/fakeregistry.h"

namespace win {

RegKey FakeRegistry::openKey(RegRoot root, const QString& path, bool create) {
  // failOpens is checked before the path or the hive.
  if (failOpens) return RegKey();
  // Only openKey normalizes and validates the path; the other methods pass it to the hive as
  // given.
  const QString norm = RegistryHive::normalizePath(path);
  if (!RegistryHive::validPath(norm)) return RegKey();
  QMutexLocker lock(&mutex_);
  if (hive(root).hasKey(norm)) return keyFor(root, norm);
  // A missing key is made only when create is set; a failed createKey gives an invalid key.
  if (!create || !hive(root).createKey(norm)) return RegKey();
  return keyFor(root, norm);
}

bool FakeRegistry::keyExists(RegRoot root, const QString& path) {
  QMutexLocker lock(&mutex_);
  return hive(root).hasKey(path);
}

bool FakeRegistry::deleteKey(RegRoot root, const QString& path) {
  QMutexLocker lock(&mutex_);
  return hive(root).removeKey(path);
}

std::optional<RegValue> FakeRegistry::readValue(RegRoot root, const QString& path,
                                                const QString& name) {
  QMutexLocker lock(&mutex_);
  if (const RegValue* v = hive(root).value(path, name)) return *v;
  return std::nullopt;
}

bool FakeRegistry::writeValue(RegRoot root, const QString& path, const RegValue& value) {
  QMutexLocker lock(&mutex_);
  return hive(root).setValue(path, value);
}

bool FakeRegistry::deleteValue(RegRoot root, const QString& path, const QString& name) {
  QMutexLocker lock(&mutex_);
  return hive(root).removeValue(path, name);
}

QStringList FakeRegistry::valueNames(RegRoot root, const QString& path) {
  QMutexLocker lock(&mutex_);
  return hive(root).valueNames(path);
}

QStringList FakeRegistry::subKeyNames(RegRoot root, const QString& path) {
  QMutexLocker lock(&mutex_);
  return hive(root).subKeyNames(path);
}

ScopedFakeRegistry::ScopedFakeRegistry() {
  auto fake = std::make_unique<FakeRegistry>();
  // The raw pointer is taken before ownership moves into setRegistry, and it stays valid while the
  // fake is installed.
  fake_ = fake.get();
  previous_ = setRegistry(std::move(fake));
}

ScopedFakeRegistry::~ScopedFakeRegistry() {
  // Reinstalling the previous registry hands the fake back as the discarded result, which destroys
  // it.
  setRegistry(std::move(previous_));
}

}  // namespace win
