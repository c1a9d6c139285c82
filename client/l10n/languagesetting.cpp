/*
 * Reads and writes the start-up language in the product key, and chooses and stores a default from
 * OemCodePage when none is stored.
 */
#include "client/l10n/languagesetting.h"

#include "client/l10n/language.h"
#include "client/store/appstate.h"
#include "client/store/productkey.h"

QString ReadLanguageSetting() {
  ProductKey key;
  // When the key cannot be opened, no default is chosen and none is stored.
  if (!key) return QString();
  const QString stored = key.language().value_or(QString());
  if (!stored.isEmpty()) return stored;
  const QString name = QLatin1String(OemCodePage == 936   ? kLanguageChinese
                                     : OemCodePage == 950 ? kLanguageChineseT
                                                          : kLanguageEnglish);
  key.setLanguage(name);
  return name;
}

void WriteLanguageSetting(const QString& name) {
  ProductKey().setLanguage(name);  // fails, and changes nothing, when the key cannot be opened
}
