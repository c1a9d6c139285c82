// Either video full screen and back, by the call window's item, the local-video menu's and
// the application's keys; the full-screen window holds one video at a time, and the call's
// end leaves whichever is full screen.
#include <gtest/gtest.h>

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>

#include "callwindowfixture.h"
#include "client/callwindow/localvideomenu.h"
#include "client/mainwindow/mainwindow.h"
#include "client/seam/role.h"
#include "client/store/programfolder.h"
#include "client/video/callmedia.h"
#include "client/video/callvideowindow.h"
#include "platform/win/fakeregistry.h"

namespace fullscreen_test {

class FullScreenTest : public CallWindowFixture {
 protected:
  void SetUp() override {
    SetProgramFolder(QStringLiteral(TOLBRIN_STAGE_DIR));
    main = new TTntForm1;
    main->LMDTimerPool1->setMyEnabled(false);
    CallWindowFixture::SetUp();
    TntForm25->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(TntForm25));
  }
  void TearDown() override {
    CallWindowFixture::TearDown();
    delete main;
  }
  // A key as the user types it into `window` (the application's hook sees it first).
  void key(QWidget* window, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(window->windowHandle(), k, mods);
  }
  bool remoteFull() const {
    return Form7->isVisible() && Form7->Tag == TForm7::Remote &&
           TntForm25->RemoteVideo->parentWidget() == Form7;
  }
  bool localFull() const {
    return Form7->isVisible() && Form7->Tag == TForm7::Local &&
           TntForm25->LocalVideo->parentWidget() == Form7;
  }
  TTntForm1* main = nullptr;
  win::ScopedFakeRegistry registry;
};

TEST_F(FullScreenTest, RemoteVideoOnlyAfterTheFirstKeyFrameAndBack) {
  key(TntForm25, Qt::Key_R, Qt::ControlModifier);
  EXPECT_FALSE(Form7->isVisible());
  EXPECT_TRUE(remoteFits.empty());

  Role<CallVideoWindow>::Get().EnableFullScreenItem(true);  // the first key frame came
  key(TntForm25, Qt::Key_R, Qt::ControlModifier);
  ASSERT_TRUE(remoteFull());
  EXPECT_EQ(TntForm25->RemoteVideo->geometry(), QRect(QPoint(0, 0), Form7->size()));
  EXPECT_EQ(Form7->windowTitle(), QStringLiteral("Full Screen Video"));
  EXPECT_TRUE(Form7->windowFlags() & Qt::FramelessWindowHint);

  key(Form7, Qt::Key_Escape);
  EXPECT_FALSE(Form7->isVisible());
  EXPECT_EQ(Form7->Tag, TForm7::None);
  EXPECT_EQ(TntForm25->RemoteVideo->parentWidget(), TntForm25.data());
  EXPECT_EQ(TntForm25->RemoteVideo->geometry(), QRect(177, 0, 320, 240));
  ASSERT_EQ(remoteFits.size(), 2u);
  EXPECT_EQ(remoteFits[0], Form7->size());
  EXPECT_EQ(remoteFits[1], QSize(320, 240));
  EXPECT_EQ(localFits, 0);

  // The menu item does the same.
  TntForm25->N1->trigger();
  EXPECT_TRUE(remoteFull());
  TntForm25->N1->trigger();
  EXPECT_FALSE(Form7->isVisible());
}

TEST_F(FullScreenTest, LocalVideoByKeyAndMenuAndEscBringsItBack) {
  key(TntForm25, Qt::Key_L, Qt::ControlModifier);
  ASSERT_TRUE(localFull());
  EXPECT_EQ(TntForm25->LocalVideo->size(), Form7->size());
  EXPECT_EQ(localFits, 1);
  key(Form7, Qt::Key_Escape);
  EXPECT_FALSE(Form7->isVisible());
  EXPECT_EQ(TntForm25->LocalVideo->parentWidget(), TntForm25.data());
  EXPECT_EQ(TntForm25->LocalVideo->geometry(), QRect(0, 0, 176, 144));
  EXPECT_EQ(localFits, 2);

  // The local-video button's menu (the main window's) has the same switch as its first item.
  QMenu* menu = LocalVideoMenu();
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->parent(), main);
  ASSERT_EQ(menu->actions().size(), 4);
  EXPECT_EQ(menu->actions()[0]->text(), QString::fromUtf8("切换全屏方式"));
  EXPECT_EQ(menu->actions()[3]->text(), QString::fromUtf8("关闭视频"));
  menu->actions()[0]->trigger();
  EXPECT_TRUE(localFull());
  menu->actions()[0]->trigger();
  EXPECT_FALSE(Form7->isVisible());
}

TEST_F(FullScreenTest, OneVideoAtATime) {
  Role<CallVideoWindow>::Get().EnableFullScreenItem(true);
  key(TntForm25, Qt::Key_R, Qt::ControlModifier);
  ASSERT_TRUE(remoteFull());
  key(Form7, Qt::Key_L, Qt::ControlModifier);
  EXPECT_TRUE(remoteFull());
  EXPECT_EQ(TntForm25->LocalVideo->parentWidget(), TntForm25.data());
  EXPECT_EQ(localFits, 0);
  key(Form7, Qt::Key_Escape);

  key(TntForm25, Qt::Key_L, Qt::ControlModifier);
  ASSERT_TRUE(localFull());
  key(Form7, Qt::Key_R, Qt::ControlModifier);
  EXPECT_TRUE(localFull());
  EXPECT_EQ(TntForm25->RemoteVideo->parentWidget(), TntForm25.data());
  key(Form7, Qt::Key_Escape);
  EXPECT_FALSE(Form7->isVisible());
}

TEST_F(FullScreenTest, CallEndLeavesEitherFullScreenMode) {
  Role<CallVideoWindow>::Get().EnableFullScreenItem(true);
  const struct {
    Qt::Key key;
    QRect home;
    size_t remoteFitsAfter;
  } cases[] = {
      {Qt::Key_R, QRect(177, 0, 320, 240), 2},
      {Qt::Key_L, QRect(0, 0, 176, 144), 0},
  };
  for (const auto& c : cases) {
    remoteFits.clear();
    key(TntForm25, c.key, Qt::ControlModifier);
    ASSERT_TRUE(Form7->isVisible());
    QWidget* panel =
        c.key == Qt::Key_R ? TntForm25->RemoteVideo.data() : TntForm25->LocalVideo.data();
    // What the call's end runs to put a full-screen video back.
    LeaveRemoteFullScreen();
    EXPECT_FALSE(Form7->isVisible()) << c.key;
    EXPECT_EQ(Form7->Tag, TForm7::None);
    EXPECT_EQ(panel->parentWidget(), TntForm25.data());
    EXPECT_EQ(panel->geometry(), c.home);
    // The remote video's player fitted the panel going full screen and coming back.
    EXPECT_EQ(remoteFits.size(), c.remoteFitsAfter) << c.key;
  }
  // Nothing full screen: nothing happens.
  remoteFits.clear();
  LeaveRemoteFullScreen();
  EXPECT_TRUE(remoteFits.empty());
}

TEST_F(FullScreenTest, TheFullScreenWindowRefusesAltF4) {
  QKeyEvent altF4(QEvent::KeyPress, Qt::Key_F4, Qt::AltModifier);
  altF4.ignore();
  Form7->FormKeyDown(&altF4);
  EXPECT_TRUE(altF4.isAccepted());
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  esc.accept();
  Form7->FormKeyDown(&esc);
  EXPECT_FALSE(esc.isAccepted());  // goes on to the hook
}

}  // namespace fullscreen_test
