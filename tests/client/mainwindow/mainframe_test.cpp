// The main window's frame: its colours and panels, its size as placed, dragging by the
// caption bar, and what stays on screen when the desktop has no system tray.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include "client/l10n/language.h"
#include "client/mainwindow/mainwindow.h"
#include "client/session/loginwindow.h"
#include "client/session/session.h"
#include "client/store/appstate.h"
#include "client/store/programfolder.h"
#include "client/ui/uihelpers.h"
#include "platform/vcl/desktop.h"
#include "platform/vcl/qvpanel.h"
#include "platform/vcl/trayicon.h"
#include "platform/win/fakeregistry.h"

namespace mainframe_test {

const QColor kOuter(109, 146, 228);
const QColor kInner(123, 155, 231);

class MainFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    SetProgramFolder(QStringLiteral(TOLBRIN_STAGE_DIR));
    w = new TTntForm1;
    w->LMDTimerPool1->setMyEnabled(false);
  }
  void TearDown() override {
    delete TntForm11.data();
    delete w;
    Session.state = SessionClosed;
  }
  // A mouse event on `target` at a point of the screen.
  void mouse(QWidget* target, QEvent::Type type, QPoint global) {
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent e(type, QPointF(target->mapFromGlobal(global)), QPointF(global), Qt::LeftButton,
                  held, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &e);
  }
  win::ScopedFakeRegistry registry;
  QPointer<TTntForm1> w;
};

TEST_F(MainFrame, TheFrameIsPaintedInItsTwoColours) {
  w->resize(96, 350);
  EXPECT_EQ(w->ElPanel2->palette().color(QPalette::Window), QColor(94, 156, 242));
  EXPECT_EQ(w->ElPanel3->palette().color(QPalette::Window), QColor(0, 99, 240));
  w->PaintMainFrame();
  w->layout()->activate();
  const QImage img = w->grab().toImage();
  // Two pixels of the outer colour at the edges, then the inner one; the same on the right,
  // one pixel in from the last column.
  const struct {
    int x, y;
    QColor colour;
  } pixels[] = {{0, 200, kOuter},  {1, 200, kOuter},  {2, 200, kInner},  {93, 200, kOuter},
                {94, 200, kOuter}, {92, 200, kInner}, {48, 0, kOuter},   {48, 1, kOuter},
                {48, 2, kInner},   {48, 346, kInner}, {48, 347, kOuter}, {48, 348, kOuter},
                {10, 10, kInner}};
  for (const auto& p : pixels) EXPECT_EQ(img.pixelColor(p.x, p.y), p.colour) << p.x << "," << p.y;
  // The caption panels take the frame's inner colour.
  EXPECT_EQ(w->ElPanel2->palette().color(QPalette::Window), kInner);
  EXPECT_EQ(w->ElPanel3->palette().color(QPalette::Window), kInner);
}

TEST_F(MainFrame, ComponentsAndPanels) {
  for (TQvPanel* p : {w->QvPanel1, w->QvPanel2, w->QvPanel3, w->QvPanel4}) {
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->testAttribute(Qt::WA_OpaquePaintEvent)) << p->objectName().toStdString();
    EXPECT_FALSE(p->autoFillBackground());
  }
  EXPECT_EQ(w->QvPanel1->height(), 66);
  EXPECT_EQ(w->QvPanel2->height(), 22);
  EXPECT_EQ(w->SpeedButton1->parentWidget(), w->QvPanel2);
  EXPECT_EQ(w->QvSpeedButton3->parentWidget(), w->QvPanel4);
  EXPECT_EQ(w->ElPanel1->height(), 23);
  EXPECT_EQ(w->ElPanel3->width(), 62);
  EXPECT_EQ(w->ElGraphicButton1->geometry(), QRect(18, 2, 18, 18));
  EXPECT_EQ(w->ElGraphicButton2->geometry(), QRect(39, 2, 18, 18));
  EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(MainFrame, TheWindowKeepsTheSizeItIsGiven) {
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  for (const QSize size : {QSize(96, 450), QSize(96, 350), QSize(80, 200), QSize(130, 600)}) {
    w->setGeometry(QRect(QPoint(100, 20), size));
    QCoreApplication::processEvents();
    EXPECT_EQ(w->size(), size);
  }
}

TEST_F(MainFrame, ADragByTheCaptionMovesTheWindow) {
  w->InitDockState();
  w->setGeometry(300, 100, 96, 350);
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  for (QWidget* handle : {static_cast<QWidget*>(w->ElPanel2), static_cast<QWidget*>(w->ElPanel3)}) {
    const QRect before = w->geometry();
    const QPoint grip = handle->mapToGlobal(QPoint(5, 5));
    mouse(handle, QEvent::MouseButtonPress, grip);
    mouse(handle, QEvent::MouseMove, grip + QPoint(-20, 15));
    mouse(handle, QEvent::MouseMove, grip + QPoint(-40, 30));
    mouse(handle, QEvent::MouseButtonRelease, grip + QPoint(-40, 30));
    EXPECT_EQ(w->geometry(), before.translated(-40, 30));
    // After the release the mouse moves nothing.
    mouse(handle, QEvent::MouseMove, grip + QPoint(100, 100));
    EXPECT_EQ(w->geometry(), before.translated(-40, 30));
  }
  EXPECT_EQ(w->GetDockState()->docked, 0);
}

TEST_F(MainFrame, WithATrayTheHideButtonHidesIntoIt) {
  vcl::ScopedSystemTray tray(true);
  w->ShowMainWindow();
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->windowType(), Qt::Tool);  // no task-bar entry
  w->ElGraphicButton1Click();
  EXPECT_FALSE(w->isVisible());
}

TEST_F(MainFrame, ShownItHoldsTheMessageLinesInItsHiddenTextByName) {
  const QStringList before = MessageTable.lines();
  MessageTable.assign({QStringLiteral("first"), QStringLiteral("second")});
  w->ShowMainWindow();
  // What reads the window's components by name (the test driver) finds the text.
  auto* memo = w->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
  ASSERT_NE(memo, nullptr);
  EXPECT_TRUE(memo->isHidden());
  EXPECT_EQ(memo->toPlainText(), "first\nsecond");
  MessageTable.assign({QStringLiteral("third")});  // a later language load
  EXPECT_EQ(memo->toPlainText(), "third");
  MessageTable.assign(before);
}

TEST_F(MainFrame, WithoutATrayTheWindowMinimisesAndKeepsATaskBarEntry) {
  vcl::ScopedSystemTray tray(false);
  w->ShowMainWindow();
  EXPECT_EQ(w->windowType(), Qt::Window);
  w->ElGraphicButton1Click();
  EXPECT_FALSE(w->isHidden());
  EXPECT_TRUE(w->windowState() & Qt::WindowMinimized);
  // Shown again (as the task bar or a login does), it is restored.
  w->ShowMainWindow();
  EXPECT_FALSE(w->windowState() & Qt::WindowMinimized);
  EXPECT_TRUE(w->isVisible());
}

TEST_F(MainFrame, WithoutATrayTheWindowStaysWhenTheLoginDialogClosesOrFails) {
  const struct {
    bool tray;
    const char* how;
  } cases[] = {{false, "cancel"}, {false, "close"}, {true, "cancel"}};
  for (const auto& c : cases) {
    vcl::ScopedSystemTray tray(c.tray);
    w->hide();
    TntForm11 = new TTntForm11;
    const bool cancel = QByteArray(c.how) == "cancel";
    QTimer::singleShot(0, TntForm11, [cancel] {
      if (cancel)
        TntForm11->TntButton2Click();
      else
        TntForm11->close();
    });
    TntForm11->ShowModal();
    EXPECT_EQ(w->isVisible(), !c.tray) << c.how << " " << c.tray;
    delete TntForm11.data();
  }
  // A failed login attempt ends the same way.
  vcl::ScopedSystemTray none(false);
  w->hide();
  Session.state = SessionClosed;
  EndLoginAttempt();
  EXPECT_TRUE(w->isVisible());
  // While the login dialog is open the window does not come up over it.
  w->hide();
  TntForm11 = new TTntForm11;
  TntForm11->show();
  w->ShowMainWindow();
  EXPECT_FALSE(w->isVisible());
}

}  // namespace mainframe_test
