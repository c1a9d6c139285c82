// Every text the windows a new user meets draw fits where it is drawn: the main window and
// its menus, the login dialog, a send window and the call window with its menus, in the three
// languages, with and without a skin. A text is measured with the font it is drawn in
// against its widget's rectangle and the painter's clip; a text cut short to fit (ending in
// "…") must have its whole value in the widget's tooltip. Where TOLBRIN_SCREENSHOT_DIR names
// a folder, the main window and the call window are saved there in each language and skin.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>

#include "client/callwindow/callwindow.h"
#include "client/chat/chatwindows.h"
#include "client/l10n/language.h"
#include "client/mainwindow/mainwindow.h"
#include "client/mainwindow/skins.h"
#include "client/seam/features.h"
#include "client/session/loginwindow.h"
#include "client/store/programfolder.h"
#include "drawntexts.h"
#include "platform/win/fakeregistry.h"
#include "programdata.h"
#include "samplefriends.h"
#include "support/screenshots.h"
#include "support/tempdir.h"

namespace textfit_test {

// The program folder: languages, skins, pictures, and a private.ini of its own.
void CopyData(const TestDir& dir) {
  CopyProgramData(dir, [](const QString& rel) {
    return !rel.startsWith(QLatin1String("sound/")) &&
           !rel.startsWith(QLatin1String("language-source/"));
  });
}

// Widgets whose text is the user's typing (edits scroll) or a custom painting of their own
// (the contact bar, video panels) are not looked at; everything that shows a fixed text is.
bool ShowsFixedText(const QWidget* w) {
  if (qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w) ||
      qobject_cast<const QGroupBox*>(w))
    return true;
  const auto* combo = qobject_cast<const QComboBox*>(w);
  return combo && !combo->isEditable();
}

QString Describe(const QString& where, const QWidget* w, const DrawnText& t) {
  const QRectF b = t.box;
  return QStringLiteral("%1 %2 \"%3\" (%4): %5,%6 %7x%8 outside %9,%10 %11x%12")
      .arg(where,
           w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                     : w->objectName(),
           t.text, t.font.family())
      .arg(b.x(), 0, 'f', 1)
      .arg(b.y(), 0, 'f', 1)
      .arg(b.width(), 0, 'f', 1)
      .arg(b.height(), 0, 'f', 1)
      .arg(t.clip.x())
      .arg(t.clip.y())
      .arg(t.clip.width())
      .arg(t.clip.height());
}

// What of `w`'s own drawing does not fit. Half a pixel of rounding is forgiven.
void Check(const QString& where, QWidget* w, QStringList& faults) {
  for (const DrawnText& t : TextsDrawnBy(w)) {
    const QRectF room = t.clip.adjusted(-0.5, -0.5, 0.5, 0.5);
    const bool fits = room.left() <= t.box.left() && t.box.right() <= room.right();
    const bool tall = room.top() <= t.box.top() + 1 && t.box.bottom() <= room.bottom() + 1;
    if (!fits || !tall) faults << Describe(where, w, t);
    if (t.text.contains(u'…') && w->toolTip().isEmpty())
      faults << where + QStringLiteral(" %1 \"%2\" is cut short without a tooltip")
                            .arg(w->objectName(), t.text);
  }
}

void CheckWindow(const QString& where, QWidget* window, QStringList& faults) {
  for (QWidget* w : window->findChildren<QWidget*>())
    if (w->isVisibleTo(window) && ShowsFixedText(w)) Check(where, w, faults);
}

// A menu as it pops up, and its sub-menus.
void CheckMenu(const QString& where, QMenu* menu, QStringList& faults) {
  menu->ensurePolished();
  menu->resize(menu->sizeHint());
  Check(where + QLatin1Char('/') + menu->objectName(), menu, faults);
  for (QAction* a : menu->actions())
    if (a->menu() && a->isVisible()) CheckMenu(where, a->menu(), faults);
}

void CheckMenusOf(const QString& where, QWidget* window, QStringList& faults) {
  for (QMenu* m : window->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
    CheckMenu(where, m, faults);
}

struct Language {
  const char* name;
  void (TTntForm1::*choose)();
};
const Language kLanguages[] = {{"simplified", &TTntForm1::ChineseSimplified1Click},
                               {"traditional", &TTntForm1::ChineseTraditional1Click},
                               {"english", &TTntForm1::English1Click}};
const char* const kSkins[] = {"", "skins/Graphite.msstyles"};

class TextFitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetClientState();
    CopyData(dir);
    SetProgramFolder(dir.path());
    w = NewSampleMainWindow(3);
    TntForm11 = new TTntForm11;
    TntForm25 = new TTntForm25;
    MessageWindowsImpl().OpenChatWindow(10002, QStringLiteral("Alice"), 0);
  }
  void TearDown() override {
    SendWindows().FreeAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    w->N52Click();
    delete TntForm25.data();
    delete TntForm11.data();
    delete w;
    SetSkinFileQuestion(nullptr);
    ResetClientState();
  }
  void Skin(const QString& rel) {
    if (rel.isEmpty()) {
      w->N52Click();
      return;
    }
    const QString path = dir.file(rel);
    SetSkinFileQuestion([path](QWidget*, const QString&, const QString&) { return path; });
    w->N13Click();
  }

  win::ScopedFakeRegistry registry;
  TestDir dir;
  TTntForm1* w = nullptr;
};

TEST_F(TextFitTest, EveryTextFitsInEachLanguageWithAndWithoutASkin) {
  QStringList faults;
  for (const Language& language : kLanguages) {
    for (const char* skin : kSkins) {
      (w->*language.choose)();
      Skin(QString::fromLatin1(skin));
      const QString where = QStringLiteral("%1%2").arg(language.name, *skin ? " skinned" : "");
      TTntForm14* send = SendWindows().Find(10002);
      ASSERT_NE(send, nullptr);
      const std::pair<const char*, QWidget*> windows[] = {
          {"main", w}, {"login", TntForm11}, {"send", send}, {"call", TntForm25}};
      for (const auto& [name, window] : windows) {
        window->ensurePolished();
        CheckWindow(where + QLatin1Char(' ') + QLatin1String(name), window, faults);
        CheckMenusOf(where + QLatin1Char(' ') + QLatin1String(name), window, faults);
      }
      // Pictures of the two windows for a look, where the run keeps them.
      if (!qEnvironmentVariableIsEmpty("TOLBRIN_SCREENSHOT_DIR")) {
        const QString name = QString::fromLatin1(language.name) + (*skin ? "-skinned" : "");
        TntForm25->show();
        w->show();
        EXPECT_TRUE(w->grab().save(QDir(ScreenshotFolder()).filePath("main-" + name + ".png")));
        EXPECT_TRUE(
            TntForm25->grab().save(QDir(ScreenshotFolder()).filePath("call-" + name + ".png")));
      }
      // The status button in each presence it shows (online, invisible, away, connecting).
      for (int line : {90, 91, 92, 93}) {
        w->QvSpeedButton3->setText(MessageTable[line]);
        Check(where + QStringLiteral(" main status"), w->QvSpeedButton3, faults);
      }
    }
  }
  EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

}  // namespace textfit_test
