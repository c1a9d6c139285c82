#pragma once
// The registry in memory, for tests that need some registry but not its files: both roots
// start empty and live as long as the object. Keys and values follow the same rules as the
// file registry (RegistryHive's); the Run key is an ordinary key here (no autostart entries).
#include <QMutex>
#include <atomic>
#include <memory>

#include "platform/win/registry.h"

namespace win {

class FakeRegistry : public Registry {
 public:
  // While true, every openKey fails, as when the key's security forbids access.
  std::atomic<bool> failOpens{false};

  RegKey openKey(RegRoot root, const QString& path, bool create) override;
  bool keyExists(RegRoot root, const QString& path) override;
  bool deleteKey(RegRoot root, const QString& path) override;
  std::optional<RegValue> readValue(RegRoot root, const QString& path,
                                    const QString& name) override;
  bool writeValue(RegRoot root, const QString& path, const RegValue& value) override;
  bool deleteValue(RegRoot root, const QString& path, const QString& name) override;
  QStringList valueNames(RegRoot root, const QString& path) override;
  QStringList subKeyNames(RegRoot root, const QString& path) override;

 private:
  RegistryHive& hive(RegRoot root) { return hives_[root == RegRoot::CurrentUser ? 0 : 1]; }

  QMutex mutex_;
  RegistryHive hives_[2];
};

// Installs a fresh FakeRegistry as the registry in use for its lifetime, then puts back the
// one installed before. For a test's fixture.
class ScopedFakeRegistry {
 public:
  ScopedFakeRegistry();
  ~ScopedFakeRegistry();
  ScopedFakeRegistry(const ScopedFakeRegistry&) = delete;
  ScopedFakeRegistry& operator=(const ScopedFakeRegistry&) = delete;

  FakeRegistry& operator*() const { return *fake_; }
  FakeRegistry* operator->() const { return fake_; }

 private:
  FakeRegistry* fake_;
  std::unique_ptr<Registry> previous_;
};

}  // namespace win
