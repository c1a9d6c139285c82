#include "client/l10n/languagesetting.h"

#include "client/app/appstate.h"
#include "client/l10n/language.h"
#include "client/store/settings.h"
#include "platform/win/registry.h"

namespace {

constexpr char kValue[] = "language";

win::RegKey productKey() {
  return win::Registry::instance().openKey(win::RegRoot::CurrentUser, kProductSettingsKey, true);
}

}  // namespace

QString ReadLanguageSetting() {
  win::RegKey key = productKey();
  if (!key) return QString();
  const QString stored = key.readString(kValue).value_or(QString());
  if (!stored.isEmpty()) return stored;
  const QString name = QLatin1String(OemCodePage == 936   ? kLanguageChinese
                                     : OemCodePage == 950 ? kLanguageChineseT
                                                          : kLanguageEnglish);
  key.writeString(kValue, name);
  return name;
}

void WriteLanguageSetting(const QString& name) {
  if (win::RegKey key = productKey()) key.writeString(kValue, name);
}
