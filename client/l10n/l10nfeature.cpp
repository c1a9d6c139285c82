// The language as a feature: its setting and files load during the initialisation.
#include "client/l10n/language.h"
#include "client/l10n/languagesetting.h"
#include "client/l10n/qttranslations.h"
#include "client/seam/features.h"

namespace {

const FeatureInstaller kLanguage("l10n", [](FeatureHost& host) {
  // A setting that cannot be read, or names a language that is not installed, still starts
  // the program: the loader falls back to English.
  host.life.Add(LifeStep::Language, [] { LoadLanguage(ReadLanguageSetting()); });
  host.AddReset([] {
    CurrentLanguage.clear();
    LanguageCharset = 0;
    LanguageFitsCodePage = false;
    LanguageTable.clear();
    MessageTable.assign({});
    UnloadQtTranslation();
  });
});

}  // namespace
