#include "client/core/languagesetting.h"

#include "client/core/appstate.h"
#include "client/core/language.h"

namespace {

std::unique_ptr<LanguageSettingStore> makeDefault() {
  return std::make_unique<MemoryLanguageSettingStore>();
}

std::unique_ptr<LanguageSettingStore>& current() {
  static std::unique_ptr<LanguageSettingStore> s = makeDefault();
  return s;
}

}  // namespace

LanguageSettingStore& languageSettingStore() { return *current(); }

std::unique_ptr<LanguageSettingStore> setLanguageSettingStore(
    std::unique_ptr<LanguageSettingStore> store) {
  auto old = std::move(current());
  current() = store ? std::move(store) : makeDefault();
  return old;
}

QString ReadLanguageSetting() {
  auto& store = languageSettingStore();
  const std::optional<QString> value = store.read();
  if (!value) return QString();
  if (!value->isEmpty()) return *value;
  const QString name = QLatin1String(OemCodePage == 936   ? kLanguageChinese
                                     : OemCodePage == 950 ? kLanguageChineseT
                                                          : kLanguageEnglish);
  store.write(name);
  return name;
}

void WriteLanguageSetting(const QString& name) { languageSettingStore().write(name); }
