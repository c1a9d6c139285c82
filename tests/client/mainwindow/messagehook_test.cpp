// The application's message hook of the main window: it passes every event on, counts each
// key once, resets the idle count on input, sends the graph notifications on, switches the
// full-screen video, opens the debug log on the typed word and scrolls the contact bar.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "client/mainwindow/mainwindow.h"
#include "client/roles/fullscreenvideo.h"
#include "client/roles/graphevents.h"
#include "client/seam/role.h"
#include "client/session/session.h"
#include "client/store/productkey.h"
#include "client/store/programfolder.h"
#include "client/ui/debuglogwindow.h"
#include "platform/outlookbar/outlookbar.h"
#include "platform/outlookbar/outlookbarheader.h"
#include "platform/win/fakeregistry.h"

namespace messagehook_test {

// Counts the events a widget receives, after the hook has seen them.
class Receiver : public QWidget {
 public:
  // Only the four input types the tests check are counted. The event still goes on to
  // QWidget::event, so normal handling is unchanged.
  bool event(QEvent* e) override {
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::MouseButtonPress ||
        e->type() == QEvent::Wheel || e->type() == QEvent::MouseMove)
      ++received[e->type()];
    return QWidget::event(e);
  }
  std::map<QEvent::Type, int> received;
};

// Reports the remote permission and the tag each case sets, and counts the toggles the hook asks
// for.
class FakeFullScreen : public FullScreenVideo {
 public:
  bool RemoteFullScreenEnabled() const override { return remoteEnabled; }
  int FullScreenTag() const override { return tag; }
  void ToggleRemoteFullScreen() override { ++remote; }
  void ToggleLocalFullScreen() override { ++local; }
  bool remoteEnabled = false;
  int tag = 0;
  int remote = 0, local = 0;
};

// Counts the calls of each graph handler, so a test can see where each notification went.
class FakeGraphs : public GraphEvents {
 public:
  void qvHandleGraphEvent() override { ++capture; }
  void qvPlayHandleGraphEvent() override { ++play; }
  int capture = 0, play = 0;
};

class MessageHook : public ::testing::Test {
 protected:
  // The timer pool is switched off so no item runs during the tests. TntForm3 must exist because
  // the debug word shows it.
  void SetUp() override {
    SetProgramFolder(QStringLiteral(TOLBRIN_STAGE_DIR));
    w = new TTntForm1;
    w->LMDTimerPool1->setMyEnabled(false);
    TntForm3 = new TTntForm3;
    // `target` holds a focusable child and is exposed before any input is sent to its window
    // handle.
    target.resize(200, 200);
    auto* layout = new QVBoxLayout(&target);
    inner = new QWidget(&target);
    layout->addWidget(inner);
    inner->setFocusPolicy(Qt::StrongFocus);
    target.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&target));
  }
  // Roles, TntForm3 and the idle count are global, so each is cleared here for the next test.
  void TearDown() override {
    delete TntForm3.data();
    delete w;
    Role<FullScreenVideo>::Reset();
    Role<GraphEvents>::Reset();
    Session.idleCounter = 0;
  }
  // Each character is cast straight to a Qt::Key. Qt's letter keys carry the upper-case ASCII
  // codes, so only capitals work here.
  void typeHeld(const char* letters, Qt::KeyboardModifiers held) {
    for (const char* p = letters; *p; ++p) {
      const auto k = static_cast<Qt::Key>(*p);
      QTest::keyPress(target.windowHandle(), k, held);
      QTest::keyRelease(target.windowHandle(), k, held);
    }
  }
  // Keeps the DebugWord that TheWordIsASetting writes out of any real settings.
  win::ScopedFakeRegistry registry;
  QPointer<TTntForm1> w;
  Receiver target;
  QWidget* inner = nullptr;
};

const auto kAllThree = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;

TEST_F(MessageHook, TheDebugWordTypedWithTheThreeKeysOpensTheLog) {
  // A focused child that ignores keys: Qt hands each key on to its parents as well.
  inner->setFocus();
  // A stray leading X does not break the match; the log opens only on the R that completes DOZIR.
  typeHeld("XDOZI", kAllThree);
  EXPECT_FALSE(TntForm3->isVisible());
  typeHeld("R", kAllThree);
  EXPECT_TRUE(TntForm3->isVisible());
}

TEST_F(MessageHook, AnotherWordOrMissingModifiersOpenNothing) {
  // DOZIX has the wrong last letter, the second line lacks Shift and the third has no modifiers,
  // so none of them match.
  typeHeld("DOZIX", kAllThree);
  typeHeld("DOZIR", Qt::ControlModifier | Qt::AltModifier);
  typeHeld("DOZIR", Qt::NoModifier);
  EXPECT_FALSE(TntForm3->isVisible());
}

TEST_F(MessageHook, TheWordIsASetting) {
  // The setting replaces the built-in word. "trace" is stored in lower case but is matched when
  // typed as capitals, so case is ignored.
  ASSERT_TRUE(win::registry()
                  .openKey(win::RegRoot::CurrentUser, ProductKey::kPath, true)
                  .writeString("DebugWord", "trace"));
  typeHeld("DOZIR", kAllThree);
  EXPECT_FALSE(TntForm3->isVisible());
  typeHeld("TRACE", kAllThree);
  EXPECT_TRUE(TntForm3->isVisible());
}

// Each input arrives exactly once, so the hook neither swallows nor repeats events.
TEST_F(MessageHook, EveryEventGoesOnToItsWidget) {
  Receiver plain;  // a window that is all one widget, and takes every mouse move
  plain.setMouseTracking(true);
  plain.resize(120, 120);
  plain.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain));
  const QPoint at(50, 50);
  QTest::keyClick(plain.windowHandle(), Qt::Key_A);
  QTest::mouseClick(plain.windowHandle(), Qt::LeftButton, {}, at);
  QTest::mouseMove(plain.windowHandle(), QPoint(60, 60));
  // One wheel notch of 120 is sent to the window handle, so it passes through the application's
  // dispatch like real input.
  QWheelEvent wheel(QPointF(at), QPointF(plain.mapToGlobal(at)), QPoint(), QPoint(0, 120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(plain.windowHandle(), &wheel);
  EXPECT_EQ(plain.received[QEvent::KeyPress], 1);
  EXPECT_EQ(plain.received[QEvent::MouseButtonPress], 1);
  EXPECT_EQ(plain.received[QEvent::Wheel], 1);
  // Only a lower bound is checked, since the click moves the mouse before pressing.
  EXPECT_GE(plain.received[QEvent::MouseMove], 1);  // a click moves the mouse there first
}

TEST_F(MessageHook, KeyboardAndMouseInputResetTheIdleCount) {
  // A widget that does not track the mouse still counts: the window sees every move.
  ASSERT_FALSE(target.hasMouseTracking());
  const struct {
    const char* what;
    std::function<void()> input;
  } inputs[] = {
      {"move", [&] { QTest::mouseMove(target.windowHandle(), QPoint(30, 40)); }},
      {"press",
       [&] {
         QTest::mousePress(target.windowHandle(), Qt::RightButton, {}, {5, 5});
       }},
      {"key", [&] { QTest::keyClick(target.windowHandle(), Qt::Key_Space); }},
  };
  for (const auto& i : inputs) {
    // The count is set to 7 before each input, so a reset to 0 shows that input alone cleared it.
    Session.idleCounter = 7;
    i.input();
    EXPECT_EQ(Session.idleCounter, 0) << i.what;
  }
  Session.idleCounter = 7;
  // An event that is not input leaves the count at 7.
  QEvent other(QEvent::UpdateRequest);
  QCoreApplication::sendEvent(target.windowHandle(), &other);
  EXPECT_EQ(Session.idleCounter, 7);
}

TEST_F(MessageHook, GraphNotificationsGoToTheMediaWhateverTheirTarget) {
  FakeGraphs graphs;
  Role<GraphEvents>::Set(&graphs);
  QObject anyone;
  // The target does not matter: one capture event and two player events, sent to three different
  // objects, all reach the role.
  win::postAppMessage(&anyone, win::WM_CAPTURE_GRAPH_EVENT);
  win::postAppMessage(w, win::WM_PLAYER_GRAPH_EVENT);
  win::postAppMessage(&target, win::WM_PLAYER_GRAPH_EVENT);
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(graphs.capture, 1);
  EXPECT_EQ(graphs.play, 2);
}

// Ctrl+R toggles the remote video only when the call window allows it, and Ctrl+L toggles the
// local one at any time. Escape acts on the tag: 0 does nothing, 1 toggles the remote video and 2
// the local one.
TEST_F(MessageHook, FullScreenKeys) {
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    bool remoteEnabled;
    int tag;
    int remote, local;
  } cases[] = {
      {Qt::Key_R, Qt::ControlModifier, false, 0, 0, 0},  // until the call window allows it
      {Qt::Key_R, Qt::ControlModifier, true, 0, 1, 0},
      {Qt::Key_R, Qt::NoModifier, true, 0, 0, 0},
      {Qt::Key_L, Qt::ControlModifier, false, 0, 0, 1},  // at any time
      {Qt::Key_Escape, Qt::NoModifier, false, 0, 0, 0},  // no full-screen video
      {Qt::Key_Escape, Qt::NoModifier, false, 1, 1, 0},
      {Qt::Key_Escape, Qt::NoModifier, false, 2, 0, 1},
  };
  for (const auto& c : cases) {
    FakeFullScreen video;
    video.remoteEnabled = c.remoteEnabled;
    video.tag = c.tag;
    // A fresh fake is used for each case and the role is reset afterwards, so it never points at a
    // dead stack object.
    Role<FullScreenVideo>::Set(&video);
    QTest::keyClick(target.windowHandle(), c.key, c.mods);
    EXPECT_EQ(video.remote, c.remote) << c.key << " " << c.tag;
    EXPECT_EQ(video.local, c.local) << c.key << " " << c.tag;
    Role<FullScreenVideo>::Reset();
  }
}

TEST_F(MessageHook, TheWheelScrollsTheOpenGroupWhileTheBarHasTheFocus) {
  // Thirty buttons give the group room to scroll.
  for (int i = 0; i < 30; ++i) w->Header1->CreateButton(QString::number(i));
  w->mxOutlookBar1->SetActiveHeader(w->Header1);
  w->show();
  w->activateWindow();
  // The focus only settles on the bar inside the active window.
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  w->Header1->SetTopIndex(5);
  const auto turn = [&](int delta) {
    const QPoint at(40, 100);
    QWheelEvent wheel(QPointF(at), QPointF(w->mapToGlobal(at)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w->windowHandle(), &wheel);
  };
  w->mxOutlookBar1->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), w->mxOutlookBar1);
  turn(120);
  // Each notch moves one row: one notch up takes the top from 5 to 4, and two notches down then
  // reach 6.
  EXPECT_EQ(w->Header1->TopIndex(), 4);
  turn(-120);
  turn(-120);
  EXPECT_EQ(w->Header1->TopIndex(), 6);
  // Another widget has the focus: nothing scrolls.
  w->ElToolButton1->setFocusPolicy(Qt::StrongFocus);
  w->ElToolButton1->setFocus();
  turn(120);
  EXPECT_EQ(w->Header1->TopIndex(), 6);
}

}  // namespace messagehook_test
