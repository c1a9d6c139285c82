// Pictures of the main window and a notice in Chinese and in English, for a visual check of
// the fonts: runs only when TOLBRIN_SCREENSHOT_DIR names a folder (under xvfb-run with
// QT_QPA_PLATFORM=xcb), and writes the pictures there.
#include <gtest/gtest.h>

#include <QDir>
#include <QScreen>
#include <QTest>

#include "client/callwindow/callwindow.h"
#include "client/callwindow/fullscreenwindow.h"
#include "client/l10n/language.h"
#include "client/mainwindow/mainwindow.h"
#include "client/search/searchwindow.h"
#include "client/session/loginwindow.h"
#include "client/store/appstate.h"
#include "client/store/programfolder.h"
#include "client/ui/debuglogwindow.h"
#include "client/ui/notices.h"
#include "platform/win/fakeregistry.h"

TEST(Screenshots, MainWindowAndNoticeInChineseAndEnglish) {
  const QString out = qEnvironmentVariable("TOLBRIN_SCREENSHOT_DIR");
  if (out.isEmpty()) GTEST_SKIP() << "TOLBRIN_SCREENSHOT_DIR not set";
  win::ScopedFakeRegistry registry;
  SetProgramFolder(QStringLiteral(TOLBRIN_SOURCE_DIR "/data"));
  auto* w = new TTntForm1;
  w->LMDTimerPool1->setMyEnabled(false);
  TntForm3 = new TTntForm3;
  w->move(20, 20);
  w->show();
  TntForm3->move(140, 20);
  TntForm3->show();
  for (const auto& [menu, name] : {std::pair{&TTntForm1::ChineseSimplified1Click, "chinese"},
                                   std::pair{&TTntForm1::English1Click, "english"}}) {
    (w->*menu)();
    NoticeCascadePosition().Reset();
    ShowNoticeLine(95);
    ShowNotice(0, 0, MessageTable[46], MessageTable[0] + " 12345 <b>nick</b>", 18);
    QTest::qWait(300);
    QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(out).filePath(
        QStringLiteral("screen-%1.png").arg(name)));
    for (TTntForm22* n : OpenNotices()) delete n;
  }
  delete TntForm3.data();
  delete w;
}
