// A picture of the main window docked at the right edge of the work area, with some contacts,
// for a visual check of its frame: runs only when TOLBRIN_SCREENSHOT_DIR names a folder (under
// xvfb-run with QT_QPA_PLATFORM=xcb), and writes mainwindow-docked-right.png there.
#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include "client/contacts/contactbarview.h"
#include "client/mainwindow/mainwindow.h"
#include "client/store/programfolder.h"
#include "platform/outlookbar/outlookbar.h"
#include "platform/outlookbar/outlookbarheader.h"
#include "platform/vcl/desktop.h"
#include "platform/win/fakeregistry.h"
#include "samplefriends.h"

namespace mainframe_screenshot_test {

TEST(MainFrameScreenshot, DockedRightWithItsFrameColours) {
  const QString out = qEnvironmentVariable("TOLBRIN_SCREENSHOT_DIR");
  if (out.isEmpty()) GTEST_SKIP() << "TOLBRIN_SCREENSHOT_DIR not set";
  win::ScopedFakeRegistry registry;
  SetProgramFolder(QStringLiteral(TOLBRIN_SOURCE_DIR "/data"));
  auto* w = new TTntForm1;
  w->LMDTimerPool1->setMyEnabled(false);
  w->ElPanel2->setText(QStringLiteral("10001"));
  AddSampleFriends(w, 4);
  w->InitDockState();
  DockState* dock = w->GetDockState();
  dock->docked = 1;
  dock->side = DockRight;
  const QRect work = vcl::desktop().WorkArea(w);
  w->show();
  w->Docking.DockSlideIn();
  w->PaintMainFrame();
  QTest::qWait(300);
  const QRect at = vcl::desktop().WindowRect(w);
  EXPECT_EQ(at, QRect(work.x() + work.width() - w->width(), work.y(), w->width(), work.height()));
  const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
  ASSERT_FALSE(shot.isNull());
  EXPECT_TRUE(shot.save(QDir(out).filePath(QStringLiteral("mainwindow-docked-right.png"))));
  // The frame's colours on screen: two pixels outside, then the inner colour.
  const int y = at.y() + at.height() / 2;
  EXPECT_EQ(shot.pixelColor(at.x(), y), QColor(109, 146, 228));
  EXPECT_EQ(shot.pixelColor(at.x() + 1, y), QColor(109, 146, 228));
  EXPECT_EQ(shot.pixelColor(at.x() + 2, y), QColor(123, 155, 231));
  delete w;
}

}  // namespace mainframe_screenshot_test
