// The service feature's windows carry every component the language files name for them, and
// show the texts of the language in use.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QStackedWidget>
#include <QTabWidget>

#include "client/l10n/language.h"
#include "client/service/aboutwindow.h"
#include "client/service/settingswindow.h"
#include "client/service/upgradewindow.h"

namespace servicetexts_test {

// key -> English text, for the keys of `form` in the shipped source of the language files.
QMap<QString, QString> EnglishTexts(const QString& form) {
  // TOLBRIN_SOURCE_DIR is joined to the path as a string literal, so the test reads the source
  // tree's table, not an installed one.
  QFile f(QStringLiteral(TOLBRIN_SOURCE_DIR "/data/language-source/ui.tsv"));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  QMap<QString, QString> out;
  for (const QByteArray& raw : f.readAll().split('\n')) {
    const QStringList cols = QString::fromUtf8(raw).trimmed().split('\t');
    // A usable row has at least four tab-separated columns, with the key first and the English
    // text fourth. The '.' after the form name keeps "TntForm19" from matching keys of a form such
    // as "TntForm190".
    if (cols.size() < 4 || !cols[0].startsWith(form + '.')) continue;
    out.insert(cols[0], cols[3]);
  }
  return out;
}

// "Caption" means the window title, and any other component is found by object name. A page of a
// QTabWidget sits in the tab widget's inner QStackedWidget and shows its tab text. The placeholder
// strings make a missing component or text fail with a readable value.
QString ShownText(QWidget* window, const QString& component) {
  if (component == QLatin1String("Caption")) return window->windowTitle();
  auto* w = window->findChild<QWidget*>(component);
  if (!w) return QStringLiteral("<no component>");
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
  if (auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget()))
    if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
      return tabs->tabText(tabs->indexOf(w));
  return QStringLiteral("<no text>");
}

TEST(ServiceTexts, EveryKeyedComponentExistsAndShowsItsText) {
  for (const char* form : {"TntForm19", "TntForm28", "TntForm34"}) {
    const QMap<QString, QString> texts = EnglishTexts(QString::fromLatin1(form));
    ASSERT_FALSE(texts.isEmpty()) << form;
    LanguageTable.clear();
    for (auto it = texts.begin(); it != texts.end(); ++it)
      LanguageTable.insert(it.key(), it.value());
    std::unique_ptr<QWidget> window;
    if (QLatin1String(form) == QLatin1String("TntForm19")) window.reset(new TTntForm19);
    if (QLatin1String(form) == QLatin1String("TntForm28")) window.reset(new TTntForm28);
    if (QLatin1String(form) == QLatin1String("TntForm34")) window.reset(new TTntForm34);
    for (auto it = texts.begin(); it != texts.end(); ++it) {
      // section('.', 1) keeps everything after the first dot, so "TntForm19.TntLabel1" names the
      // component "TntLabel1".
      const QString component = it.key().section('.', 1);
      EXPECT_EQ(ShownText(window.get(), component), it.value()) << it.key().toStdString();
    }
  }
  LanguageTable.clear();
}

}  // namespace servicetexts_test
