// The main window's language menu.
#include "client/l10n/language.h"
#include "client/mainwindow/mainwindow.h"

// Each language item passes its language constant, wrapped as a Latin-1 string, to SetLanguage.
void TTntForm1::ChineseSimplified1Click() {
  SetLanguage(QLatin1String(kLanguageChinese));
}
void TTntForm1::ChineseTraditional1Click() {
  SetLanguage(QLatin1String(kLanguageChineseT));
}
void TTntForm1::English1Click() {
  SetLanguage(QLatin1String(kLanguageEnglish));
}
