// The main window's language menu.
#include "client/core/language.h"
#include "client/core/mainwindow.h"

void TTntForm1::ChineseSimplified1Click() {
  SetLanguage(QLatin1String(kLanguageChinese));
}
void TTntForm1::ChineseTraditional1Click() {
  SetLanguage(QLatin1String(kLanguageChineseT));
}
void TTntForm1::English1Click() {
  SetLanguage(QLatin1String(kLanguageEnglish));
}
