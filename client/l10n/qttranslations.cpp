#include "client/l10n/qttranslations.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

#include "client/l10n/language.h"
#include "client/seam/debuglog.h"
#include "client/store/programfolder.h"
#include "platform/vcl/form.h"

namespace qttranslations_cpp {

std::unique_ptr<QTranslator>& Installed() {
  static std::unique_ptr<QTranslator> translator;
  return translator;
}

// Holds back the QEvent::LanguageChange that Qt sends the application when a translator
// comes or goes, and that the application would then post to every window: the language
// loader tells each program window once, right after its texts, and Qt's windows after them.
class HoldLanguageChange : public QObject {
 public:
  HoldLanguageChange() { QCoreApplication::instance()->installEventFilter(this); }
  ~HoldLanguageChange() override { QCoreApplication::instance()->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    return o == QCoreApplication::instance() && e->type() == QEvent::LanguageChange;
  }
};

void Remove() {
  std::unique_ptr<QTranslator>& installed = Installed();
  if (!installed) return;
  {
    HoldLanguageChange hold;
    QCoreApplication::removeTranslator(installed.get());
  }
  installed.reset();
}

}  // namespace qttranslations_cpp

QString QtCatalogueFor(const QString& language) {
  if (language == QLatin1String(kLanguageChinese)) return QStringLiteral("qtbase_zh_CN");
  if (language == QLatin1String(kLanguageChineseT)) return QStringLiteral("qtbase_zh_TW");
  return QString();
}

bool LoadQtTranslation(const QString& language) {
  using namespace qttranslations_cpp;
  const QString catalogue = QtCatalogueFor(language);
  if (!QCoreApplication::instance()) return false;
  Remove();
  if (catalogue.isEmpty()) return true;
  auto translator = std::make_unique<QTranslator>();
  const QString folders[] = {QDir(ProgramFolder()).filePath(QStringLiteral("translations")),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
  bool loaded = false;
  for (const QString& folder : folders)
    if ((loaded = translator->load(catalogue, folder))) break;
  if (!loaded) {
    // Qt's own windows stay in English; the program's texts are not touched by it.
    DebugLog(QStringLiteral("No Qt translation ") + catalogue + QStringLiteral("."),
             DebugMemo::Lower);
    return false;
  }
  {
    HoldLanguageChange hold;
    QCoreApplication::installTranslator(translator.get());
  }
  Installed() = std::move(translator);
  return true;
}

void UnloadQtTranslation() {
  qttranslations_cpp::Remove();
}

void RetranslateQtWindows() {
  // A window with a parent hears of it through its parent; the program's windows have been
  // told by the loader.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->parentWidget() || qobject_cast<vcl::TTntForm*>(w)) continue;
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(w, &change);
  }
}
