#include "client/l10n/language.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QMenu>
#include <QRegularExpression>
#include <QToolTip>

#include "client/l10n/languagefile.h"
#include "client/l10n/languagesetting.h"
#include "client/l10n/qttranslations.h"
#include "client/l10n/translateform.h"
#include "client/roles/contactlists.h"
#include "client/roles/mainwindowshell.h"
#include "client/seam/debuglog.h"
#include "client/seam/role.h"
#include "client/store/appstate.h"
#include "client/store/programfolder.h"
#include "platform/vcl/form.h"
#include "platform/win/codepage.h"

QString CurrentLanguage;
std::uint8_t LanguageCharset = 0;
bool LanguageFitsCodePage = false;
QMap<QString, QString> LanguageTable;
TMessageTable MessageTable;

void TMessageTable::assign(QStringList lines) {
  lines_ = std::move(lines);
  Role<MainWindowShell>::Get().ShowMessageLines(lines_);
}

namespace {

constexpr std::uint8_t kGb2312Charset = 134;
constexpr std::uint8_t kBig5Charset = 136;

// Windows that get their extra work from the loader, in the order it re-translates them.
// Per-contact windows come first (every open one of each class), then, after the main
// window, the single windows.
const char* const kPerContactOrder[] = {"TntForm6",  "TntForm8",  "TntForm12", "TntForm18",
                                        "TntForm14", "TntForm16", "TntForm17"};
const char* const kSingleOrder[] = {
    "TntForm10", "TntForm11", "TntForm13", "TntForm15", "TntForm19", "TntForm20", "TntForm21",
    "TntForm3",  "TntForm9",  "TntForm23", "TntForm24", "TntForm25", "TntForm27", "TntForm28",
    "TntForm29", "TntForm30", "TntForm32", "TntForm33", "TntForm34", "TntForm35", "TntForm36",
};
// The emoticon palette takes only its component texts.
constexpr const char* kPalette = "TntForm15";
// After every window is translated: the windows that draw translated texts themselves refresh,
// then the windows with pick lists reload them (the profile viewers, per contact, last).
const char* const kRefreshOrder[] = {"TntForm20", "TntForm21", "TntForm9"};
const char* const kPickListOrder[] = {"TntForm13", "TntForm10", "TntForm17"};

QList<vcl::TTntForm*> formsNamed(const QString& design) {
  QList<vcl::TTntForm*> out;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* f = qobject_cast<vcl::TTntForm*>(w);
    if (f && f->designName() == design) out.append(f);
  }
  return out;
}

void notifyLanguageChange(QWidget* w) {
  QEvent e(QEvent::LanguageChange);
  QCoreApplication::sendEvent(w, &e);
}

void retranslateWindow(vcl::TTntForm* w, bool perContact) {
  QString caption;
  TranslateForm(w, &caption, perContact ? w->designName() : QString());
  w->setWindowTitle(caption);
  w->setFont(LanguageFont());
  notifyLanguageChange(w);
}

// Logs whether a font of the language's writing system is installed; nothing depends on it.
void checkFont() {
  const auto system = LanguageCharset == kBig5Charset     ? QFontDatabase::TraditionalChinese
                      : LanguageCharset == kGb2312Charset ? QFontDatabase::SimplifiedChinese
                                                          : QFontDatabase::Latin;
  const bool has = !QFontDatabase::families(system).isEmpty();
  DebugLog(has ? QStringLiteral("Has Font.") : QStringLiteral("No Font."), DebugMemo::Lower);
}

struct LoadedFiles {
  QMap<QString, QString> table;
  QStringList lines;
};

std::optional<LoadedFiles> readLanguage(const QString& name) {
  if (!IsValidLanguageName(name)) return std::nullopt;
  const int cp = win::CodePage::ansi();
  auto ini = language::ReadLines(LanguageFilePath(name, ".ini"), cp);
  auto txt = language::ReadLines(LanguageFilePath(name, ".txt"), cp);
  if (!ini || !txt) return std::nullopt;
  LoadedFiles out;
  out.table = language::ParseIni(*ini);
  for (const QString& l : *txt) out.lines.append(language::CapText(l));
  return out;
}

void retranslateAll() {
  for (const char* design : kPerContactOrder)
    for (vcl::TTntForm* w : formsNamed(QString::fromLatin1(design))) retranslateWindow(w, true);

  // The main window translates itself, with the status button's line and its font, and
  // gets its QEvent::LanguageChange.
  Role<MainWindowShell>::Get().Translate();

  for (const char* design : kSingleOrder)
    for (vcl::TTntForm* w : formsNamed(QString::fromLatin1(design))) {
      if (qstrcmp(design, kPalette) == 0) {
        TranslateForm(w);
        notifyLanguageChange(w);
      } else {
        retranslateWindow(w, false);
      }
    }

  for (const char* design : kRefreshOrder)
    for (vcl::TTntForm* w : formsNamed(QString::fromLatin1(design))) {
      QEvent refresh(LanguageRefreshEvent());
      QCoreApplication::sendEvent(w, &refresh);
    }
  for (const char* design : kPickListOrder)
    for (vcl::TTntForm* w : formsNamed(QString::fromLatin1(design))) ReloadPickLists(w);
}

}  // namespace

bool LanguageCharsetFor(const QString& name, int oemCodePage, std::uint8_t& charset,
                        bool& fitsCodePage) {
  if (name == QLatin1String(kLanguageEnglish)) {
    charset = kGb2312Charset;
    fitsCodePage = true;
  } else if (name == QLatin1String(kLanguageChinese)) {
    charset = kGb2312Charset;
    fitsCodePage = oemCodePage == 936;
  } else if (name == QLatin1String(kLanguageChineseT)) {
    charset = kBig5Charset;
    fitsCodePage = oemCodePage == 950;
  } else {
    return false;
  }
  return true;
}

bool IsValidLanguageName(const QString& name) {
  static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
  return re.match(name).hasMatch();
}

QString LanguageFilePath(const QString& name, const QString& extension) {
  return ProgramFile(QStringLiteral(".\\language\\") + name + extension);
}

QFont LanguageFont() {
  QFont f(QStringLiteral("Tahoma"), 9);
  // Tahoma has no Chinese; name the face fontconfig would find for it first.
  if (LanguageCharset == kGb2312Charset || LanguageCharset == kBig5Charset)
    f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("WenQuanYi Micro Hei")});
  return f;
}

QString LoadLanguage(const QString& requested) {
  QString name = requested;
  auto files = readLanguage(name);
  if (!files && name != QLatin1String(kLanguageEnglish)) {
    DebugLog(QStringLiteral("Language ") + requested + QStringLiteral(" missing, using English."),
             DebugMemo::Lower);
    name = QLatin1String(kLanguageEnglish);
    files = readLanguage(name);
  }
  if (!files) {
    DebugLog(QStringLiteral("No language files."), DebugMemo::Lower);
    return QString();
  }

  LanguageCharsetFor(name, OemCodePage, LanguageCharset, LanguageFitsCodePage);
  checkFont();
  Role<ContactLists>::Get().SetBarCharset(LanguageCharset);
  QDir::setCurrent(ProgramFolder());
  CurrentLanguage = name;

  const QFont font = LanguageFont();
  QApplication::setFont(font, "QMenu");
  QToolTip::setFont(font);

  LanguageTable = std::move(files->table);
  MessageTable.assign(std::move(files->lines));
  // Before the windows are told: Qt's widgets in them take their texts on that same change.
  LoadQtTranslation(name);

  retranslateAll();
  RetranslateQtWindows();
  return name;
}

QEvent::Type LanguageRefreshEvent() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

void SetLanguage(const QString& name) {
  if (LoadLanguage(name) == name) WriteLanguageSetting(name);
}

void TranslateNewForm(QWidget* window, const QString& designName) {
  if (!window) return;
  QString caption;
  TranslateForm(window, &caption, designName);
  window->setWindowTitle(caption);
  if (designName.isEmpty()) window->setFont(LanguageFont());
}

void ReloadPickList(QComboBox* list, const QString& extension) {
  if (!list) return;
  const int selected = list->currentIndex();
  list->clear();
  if (auto lines =
          language::ReadLines(LanguageFilePath(CurrentLanguage, extension), win::CodePage::ansi()))
    list->addItems(*lines);
  list->setCurrentIndex(selected < list->count() ? selected : -1);
}

void ReloadPickLists(QWidget* window) {
  if (!window) return;
  static const struct {
    const char* name;
    const char* ext;
  } kLists[] = {{"TntComboBox8", ".occ"}, {"TntComboBox1", ".gen"}, {"TntComboBox4", ".sx"},
                {"TntComboBox5", ".bld"}, {"TntComboBox6", ".hor"}, {"TntComboBox7", ".mt"}};
  for (const auto& l : kLists)
    ReloadPickList(window->findChild<QComboBox*>(QString::fromLatin1(l.name)),
                   QString::fromLatin1(l.ext));
}
