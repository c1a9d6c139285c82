// Every text the windows a new user meets draw fits where it is drawn: the main window and
// its menus, the login dialog, a send window, the call window with its menus, the search
// results with their headings, the custom search, the authorisation request windows, the
// broadcast and the user notice, the settings, the device wizard, the registration wizard,
// the profile editor and viewer (each page of them), the about box, the upgrade window and
// the question boxes, in the three languages, with and without a skin. A text is measured
// with the font it is drawn in against its widget's rectangle and the painter's clip, and
// against the other controls of its window, none of which may cover it; it is drawn in its
// window's font or one a pixel smaller, never condensed or smaller still, so that a squeeze
// does not pass for a fit; a text cut short to fit (ending in "…") must have its whole value
// in the widget's tooltip; every control lies inside its window; a question box leaves its
// title room beside a window manager's buttons. Where TOLBRIN_SCREENSHOT_DIR names a folder,
// the windows are saved there in each language and skin.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>

#include "client/callwindow/callwindow.h"
#include "client/callwindow/devicewizard.h"
#include "client/chat/chatwindows.h"
#include "client/l10n/language.h"
#include "client/mainwindow/mainwindow.h"
#include "client/mainwindow/skins.h"
#include "client/profiles/profileeditor.h"
#include "client/profiles/profileviewer.h"
#include "client/profiles/registrationwindow.h"
#include "client/search/resultswindow.h"
#include "client/search/searchwindow.h"
#include "client/seam/features.h"
#include "client/service/aboutwindow.h"
#include "client/service/settingswindow.h"
#include "client/service/upgradewindow.h"
#include "client/session/loginwindow.h"
#include "client/social/authrequestwindow.h"
#include "client/social/broadcastwindow.h"
#include "client/social/incomingrequestwindow.h"
#include "client/social/systemmessagewindowset.h"
#include "client/social/usernoticewindow.h"
#include "client/store/programfolder.h"
#include "client/ui/noticecascade.h"
#include "client/ui/questionbox.h"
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
      qobject_cast<const QGroupBox*>(w) || qobject_cast<const QTabBar*>(w))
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

// The controls of `w`'s window that could cover a text of `w`: those shown that are neither
// `w` nor one that holds it or that it holds.
bool Covers(const QWidget* other, const QWidget* w) {
  return other != w && other->isVisibleTo(w->window()) && !other->isAncestorOf(w) &&
         !w->isAncestorOf(other) && !other->isWindow();
}

// Texts that take the largest face that holds them in a place that cannot grow: the main
// window is as narrow as a contact list (its caption, the user number, and its status
// button), and the search results' picture columns keep their widths under headings longer
// than a picture.
bool Narrow(const QWidget* w) {
  const QString name = w->objectName();
  if (qobject_cast<const TTntForm1*>(w->window()))
    return name == QLatin1String("ElPanel2") || name == QLatin1String("QvSpeedButton3");
  const QWidget* owner = w->parentWidget();
  return owner && qobject_cast<const QHeaderView*>(owner) &&
         qobject_cast<const TTntForm9*>(w->window());
}

// What of `w`'s own drawing does not fit. Half a pixel of rounding is forgiven.
void Check(const QString& where, QWidget* w, QStringList& faults) {
  QWidget* window = w->window();
  const QRect inWindow(w->mapTo(window, QPoint()), w->size());
  if (w != window && !window->rect().contains(inWindow))
    faults << where + QStringLiteral(" %1 at %2,%3 %4x%5 passes its window's edge")
                          .arg(w->objectName())
                          .arg(inWindow.x())
                          .arg(inWindow.y())
                          .arg(inWindow.width())
                          .arg(inWindow.height());
  for (const DrawnText& t : TextsDrawnBy(w)) {
    const QRectF room = t.clip.adjusted(-0.5, -0.5, 0.5, 0.5);
    const bool fits = room.left() <= t.box.left() && t.box.right() <= room.right();
    const bool tall = room.top() <= t.box.top() + 1 && t.box.bottom() <= room.bottom() + 1;
    if (!fits || !tall) faults << Describe(where, w, t);
    if (t.text.contains(u'…') && w->toolTip().isEmpty())
      faults << where + QStringLiteral(" %1 \"%2\" is cut short without a tooltip")
                            .arg(w->objectName(), t.text);
    // A text squeezed into its place, in a condensed cut or a face much smaller than its
    // window's, is as hard to read as one cut: a pixel less is forgiven, more is not.
    const int own = QFontInfo(window->font()).pixelSize();
    const int size = QFontInfo(t.font).pixelSize();
    if (t.font.stretch() > 0 && t.font.stretch() < QFont::Unstretched && !Narrow(w))
      faults << Describe(where, w, t) + QStringLiteral(" in a condensed cut");
    if (size < own - 1 && !Narrow(w))
      faults << Describe(where, w, t) +
                    QStringLiteral(" in %1 pixels, its window's font %2").arg(size).arg(own);
    if (w == window) continue;
    const QRectF drawn = t.box.intersected(t.clip).translated(inWindow.topLeft());
    for (const QWidget* other : window->findChildren<QWidget*>()) {
      if (!Covers(other, w)) continue;
      const QRectF under(QRect(other->mapTo(window, QPoint()), other->size()));
      const QRectF both = drawn.intersected(under);
      if (both.width() > 1 && both.height() > 1)
        faults << Describe(where, w, t) + QStringLiteral(" under ") + other->objectName();
    }
  }
}

void CheckShown(const QString& where, QWidget* window, QStringList& faults) {
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(window)) continue;
    // A heading row draws its titles on its viewport.
    if (auto* heading = qobject_cast<QHeaderView*>(w)) Check(where, heading->viewport(), faults);
    if (ShowsFixedText(w)) Check(where, w, faults);
  }
}

// Each page of `pages` (tabs or a wizard's steps) turned to, and the one it showed again.
template <class Pages>
void CheckEachPage(const QString& where, QWidget* window, Pages* pages, QStringList& faults) {
  const int was = pages->currentIndex();
  for (int i = 0; i < pages->count(); ++i)
    if (i != was) {
      pages->setCurrentIndex(i);
      CheckShown(where + QStringLiteral(" page %1").arg(i), window, faults);
    }
  pages->setCurrentIndex(was);
}

// A window as the user sees it, each of its pages in turn.
void CheckWindow(const QString& where, QWidget* window, QStringList& faults) {
  CheckShown(where, window, faults);
  for (auto* tabs : window->findChildren<QTabWidget*>())
    CheckEachPage(where, window, tabs, faults);
  for (auto* steps : window->findChildren<QStackedWidget*>())
    if (!qobject_cast<QTabWidget*>(steps->parentWidget()))
      CheckEachPage(where, window, steps, faults);
}

// A question box's title is read in the title bar, beside a window manager's icon and three
// buttons: the box leaves it the room.
void CheckTitleRoom(const QString& where, TTntForm26* box, QStringList& faults) {
  QFont bold = box->font();
  bold.setBold(true);
  const int title = QFontMetrics(bold).horizontalAdvance(box->windowTitle());
  if (box->width() < title + 50 + NoticeCascade::kTitleBarButtons)
    faults << where + QStringLiteral(" question \"%1\": %2 pixels for a title of %3")
                          .arg(box->windowTitle())
                          .arg(box->width())
                          .arg(title);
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
    TntForm23 = new TTntForm23;
    MessageWindowsImpl().OpenChatWindow(10002, QStringLiteral("Alice"), 0);
  }
  void TearDown() override {
    SendWindows().FreeAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    w->N52Click();
    delete TntForm23.data();
    delete TntForm25.data();
    delete TntForm11.data();
    delete w;
    SetSkinFileQuestion(nullptr);
    ResetClientState();
  }
  static QByteArray Utf16(const char16_t* text) {
    QByteArray bytes(reinterpret_cast<const char*>(text),
                     static_cast<qsizetype>(std::char_traits<char16_t>::length(text) * 2));
    return bytes.append(2, '\0');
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
      // Windows made after the switch, as a user opens them in the language chosen.
      SystemMessageWindowsImpl().ShowAuthRequestWindow(10002);
      SystemMessageWindowsImpl().ShowSystemMessage(0, 10002, 46000, Utf16(u"Hello"));
      auto results = std::make_unique<TTntForm9>();
      auto about = std::make_unique<TTntForm34>();
      about->TntStaticText1->setText(QStringLiteral("1.2.0.0"));
      about->TntStaticText2->setText(QStringLiteral("0917"));
      auto upgrade = std::make_unique<TTntForm28>();
      upgrade->ShowVersions(QStringLiteral("1.2.0.0"), QStringLiteral("0917"),
                            QStringLiteral("1.3.0.0"), QStringLiteral("1021"));
      // The call question names the caller in its title, the file offer the file's size.
      TTntForm26 call(MessageTable[46], MessageTable[0] + QStringLiteral(" 10001 小明"), 120);
      TTntForm26 offer(QStringLiteral("notes.txt"), MessageTable[78] + QStringLiteral("4294967295"),
                       120);
      auto settings = std::make_unique<TTntForm19>();
      auto wizard = std::make_unique<TTntForm36>();
      wizard->ShowDevices({QStringLiteral("USB Camera")}, {QStringLiteral("Microphone")},
                          {QStringLiteral("Speakers")}, 0, 0, 0);
      auto editor = std::make_unique<TTntForm13>(85);
      auto viewer = std::make_unique<TTntForm17>(10002, 85);
      auto registration = std::make_unique<TTntForm10>(85);
      registration->MakePages();
      auto broadcast = std::make_unique<TTntForm27>();
      TranslateNewForm(broadcast.get());
      broadcast->ShowBroadcast(46000.5, QByteArray());
      auto notice = std::make_unique<TTntForm18>();
      TranslateNewForm(notice.get(), notice->designName());
      notice->ShowNotice();
      const std::pair<const char*, QWidget*> windows[] = {
          {"main", w},
          {"login", TntForm11},
          {"send", send},
          {"call", TntForm25},
          {"results", results.get()},
          {"request", AuthRequestWindows().Find(10002)},
          {"incoming", IncomingRequestWindows().Find(10002)},
          {"about", about.get()},
          {"upgrade", upgrade.get()},
          {"question", &call},
          {"offer", &offer},
          {"settings", settings.get()},
          {"wizard", wizard.get()},
          {"search", TntForm23},
          {"editor", editor.get()},
          {"viewer", viewer.get()},
          {"registration", registration.get()},
          {"broadcast", broadcast.get()},
          {"notice", notice.get()}};
      for (const auto& [name, window] : windows) {
        ASSERT_NE(window, nullptr) << name;
        // Laid out and sized as the user sees it; the login dialog as it opens, in the
        // language it was made in.
        if (window != TntForm11) window->show();
        CheckWindow(where + QLatin1Char(' ') + QLatin1String(name), window, faults);
        CheckMenusOf(where + QLatin1Char(' ') + QLatin1String(name), window, faults);
        // Pictures of the windows for a look, where the run keeps them.
        if (!qEnvironmentVariableIsEmpty("TOLBRIN_SCREENSHOT_DIR")) {
          const QString file = QStringLiteral("%1-%2%3.png")
                                   .arg(QLatin1String(name), QLatin1String(language.name),
                                        QLatin1String(*skin ? "-skinned" : ""));
          EXPECT_TRUE(window->grab().save(QDir(ScreenshotFolder()).filePath(file)));
        }
      }
      for (TTntForm26* box : {&call, &offer}) CheckTitleRoom(where, box, faults);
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
