#pragma once
// The stored start-up language: the string value "language" of HKCU\Software\Tolbrin.
#include <QString>

#include <memory>
#include <optional>

// Where the value lives. The key may fail to open (read answers nothing, write does nothing).
class LanguageSettingStore {
 public:
  virtual ~LanguageSettingStore() = default;
  // The value as text: empty when it is missing or not a string; nothing when the key cannot
  // be opened (or created).
  virtual std::optional<QString> read() = 0;
  virtual void write(const QString& name) = 0;
};

LanguageSettingStore& languageSettingStore();
// Installs `store` (null restores the default); returns the one installed before.
std::unique_ptr<LanguageSettingStore> setLanguageSettingStore(
    std::unique_ptr<LanguageSettingStore> store);

// An in-memory store for tests.
class MemoryLanguageSettingStore : public LanguageSettingStore {
 public:
  bool available = true;
  QString value;
  int writes = 0;
  std::optional<QString> read() override {
    if (!available) return std::nullopt;
    return value;
  }
  void write(const QString& name) override {
    if (!available) return;
    value = name;
    ++writes;
  }
};

// The stored language; when empty, the OEM code page's default ("Chinese" for 936,
// "ChineseT" for 950, else "English"), which is then stored. Empty when the key cannot be
// opened.
QString ReadLanguageSetting();
void WriteLanguageSetting(const QString& name);
