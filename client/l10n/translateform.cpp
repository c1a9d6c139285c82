/*
 * Writes the current language's UI texts into one window's components. TranslateForm works out the
 * design name, hands back the ".Caption" entry, then goes through the window's own components. By
 * each component's VCL class it looks up "design.component" for the caption and
 * "design.component.Hint" for the hint. The Component getters and setters map these onto the texts
 * of Qt actions, buttons, labels, group boxes and tab pages, or onto the "Caption" and "Hint"
 * properties. TranslateWindowAtCreation wraps this for a newly created window.
 */
#include "client/l10n/translateform.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVariant>

#include "client/l10n/language.h"
#include "platform/vcl/form.h"
#include "platform/win/codepage.h"

namespace {

// TElTabSheet is only in the caption list and TTntDrawGrid only in the hint list. The names are
// compared exactly, by inList.
const char* const kCaptionClasses[] = {
    "TElLabel",    "TElPopupButton",   "TElRadioButton", "TElCheckBox",         "TElPanel",
    "TElGroupBox", "TElGraphicButton", "TElTabSheet",    "TmxOutlookBarHeader",
};
const char* const kHintClasses[] = {
    "TElLabel",    "TElPopupButton",   "TElRadioButton", "TElCheckBox",         "TElPanel",
    "TElGroupBox", "TElGraphicButton", "TTntDrawGrid",   "TmxOutlookBarHeader",
};
constexpr const char* kMenuItemClass = "TTntMenuItem";
constexpr const char* kHeaderClass = "TmxOutlookBarHeader";

template <size_t N>
bool inList(const QString& cls, const char* const (&list)[N]) {
  for (const char* c : list)
    if (cls == QLatin1String(c)) return true;
  return false;
}

// A tab page sits in the tab widget's stack; its caption is the tab's text.
QTabWidget* tabWidgetOf(const QWidget* page, int* index) {
  // A tab page's parent is the QStackedWidget and that widget's parent is the QTabWidget. A null
  // page, or one the tab widget does not list (index -1), gives nullptr.
  auto* stack = page ? qobject_cast<QStackedWidget*>(page->parentWidget()) : nullptr;
  auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
  if (tabs) *index = tabs->indexOf(const_cast<QWidget*>(page));
  return tabs && *index >= 0 ? tabs : nullptr;
}

// A component without a ShowHint property counts as showing hints.
bool showsHint(const QObject* c) {
  const QVariant v = c->property("ShowHint");
  return !v.isValid() || v.toBool();
}

}  // namespace

bool TranslatesCaption(const QString& vclClass) {
  return inList(vclClass, kCaptionClasses);
}
bool TranslatesHint(const QString& vclClass) {
  return inList(vclClass, kHintClasses);
}

QString ComponentCaption(const QObject* c) {
  // A separator reads as "-", so TranslateForm leaves separator items alone. QAction is tested
  // first, and the specific widget classes come before the tab-page lookup and the property
  // fallback.
  if (auto* a = qobject_cast<const QAction*>(c)) return a->isSeparator() ? "-" : a->text();
  if (auto* b = qobject_cast<const QAbstractButton*>(c)) return b->text();
  if (auto* l = qobject_cast<const QLabel*>(c)) return l->text();
  if (auto* g = qobject_cast<const QGroupBox*>(c)) return g->title();
  if (auto* w = qobject_cast<const QWidget*>(c)) {
    int i = -1;
    if (QTabWidget* tabs = tabWidgetOf(w, &i)) return tabs->tabText(i);
  }
  return c ? c->property("Caption").toString() : QString();
}

// The same order as ComponentCaption, so a caption is written where it was read from.
void SetComponentCaption(QObject* c, const QString& text) {
  if (auto* a = qobject_cast<QAction*>(c)) return a->setText(text);
  if (auto* b = qobject_cast<QAbstractButton*>(c)) return b->setText(text);
  if (auto* l = qobject_cast<QLabel*>(c)) return l->setText(text);
  if (auto* g = qobject_cast<QGroupBox*>(c)) return g->setTitle(text);
  if (auto* w = qobject_cast<QWidget*>(c)) {
    int i = -1;
    if (QTabWidget* tabs = tabWidgetOf(w, &i)) return tabs->setTabText(i, text);
  }
  if (c) c->setProperty("Caption", text);
}

// Actions and widgets give their tooltip, and any other object gives its "Hint" property.
QString ComponentHint(const QObject* c) {
  if (auto* a = qobject_cast<const QAction*>(c)) return a->toolTip();
  if (auto* w = qobject_cast<const QWidget*>(c)) return w->toolTip();
  return c ? c->property("Hint").toString() : QString();
}

void SetComponentHint(QObject* c, const QString& text) {
  if (auto* a = qobject_cast<QAction*>(c)) return a->setToolTip(text);
  if (auto* w = qobject_cast<QWidget*>(c)) return w->setToolTip(text);
  if (c) c->setProperty("Hint", text);
}

void TranslateForm(QWidget* window, QString* caption, const QString& designName) {
  // The caller gets " " even when the function returns early.
  if (caption) *caption = QStringLiteral(" ");
  if (LanguageTable.isEmpty() || !window) return;

  QString design = designName;
  if (design.isEmpty()) {
    auto* form = qobject_cast<vcl::TTntForm*>(window);
    // The design name falls back to the TTntForm design name, and then to the object name for
    // other windows.
    design = form ? form->designName() : window->objectName();
  }
  // This platform is Unicode, so the caption always comes from the table.
  if (caption) *caption = LanguageTable.value(design + QStringLiteral(".Caption"), " ");

  // Its own components only: a child window is translated under its own design name.
  for (QObject* c : vcl::componentsOf(window)) {
    const QString cls = vcl::vclClassOf(c);
    // Traced: design "TntForm19" and component "TntButton1" give the key "TntForm19.TntButton1".
    const QString key = design + '.' + c->objectName();
    if (TranslatesCaption(cls)) {
      auto it = LanguageTable.constFind(key);
      if (it != LanguageTable.constEnd()) SetComponentCaption(c, *it);
    }
    // This is a separate test from the class list and uses the same key, for menu items that are
    // not separators.
    if (cls == QLatin1String(kMenuItemClass) && ComponentCaption(c) != QLatin1String("-")) {
      auto it = LanguageTable.constFind(key);
      if (it != LanguageTable.constEnd()) SetComponentCaption(c, *it);
    }
    // The hint key adds ".Hint", as in "TntForm19.N46.Hint". A missing entry leaves the hint
    // unchanged.
    if (TranslatesHint(cls) && showsHint(c)) {
      auto it = LanguageTable.constFind(key + QStringLiteral(".Hint"));
      if (it == LanguageTable.constEnd()) continue;
      // The contact bar's headers keep their hint as 8-bit text.
      SetComponentHint(c, cls == QLatin1String(kHeaderClass)
                              ? win::CodePage::decode(win::CodePage::encode(*it))
                              : *it);
    }
  }
}

// The default caption " " trims to empty and so keeps the window's present title. The Tahoma 9
// font is set whether or not anything was translated.
void TranslateWindowAtCreation(QWidget* window) {
  QString caption;
  TranslateForm(window, &caption);
  if (!caption.trimmed().isEmpty()) window->setWindowTitle(caption);
  QFont f(QStringLiteral("Tahoma"));
  f.setPointSize(9);
  window->setFont(f);
}
