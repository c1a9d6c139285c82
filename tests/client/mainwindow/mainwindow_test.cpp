/*
 * Checks the main window: what its construction sets up, the global accessors that reach it, the
 * close paths with and without a call, the freeing of registered windows, the F7 hot key and the
 * tray click. Each test gets a fresh window whose timer pool is switched off, so the items fire
 * only when `tick` runs the pool's handler by hand. A separate test covers the button-face colour
 * rule on its own. Process-wide flags such as `Quitting` and the colour switches are reset so that
 * no test sees another's state.
 */
#include "client/mainwindow/mainwindow.h"
#include "platform/outlookbar/outlookbutton.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "client/callwindow/callwindow.h"
#include "client/callwindow/fullscreenwindow.h"
#include "client/l10n/language.h"
#include "client/seam/mainwindowparts.h"
#include "client/search/searchwindow.h"
#include "client/session/loginwindow.h"
#include "client/store/appstate.h"
#include "client/store/programfolder.h"
#include "client/ui/debuglogwindow.h"
#include "platform/vcl/trayicon.h"
#include "platform/win/syscolor.h"
#include "support/tempdir.h"

namespace {

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetProgramFolder(QStringLiteral(TOLBRIN_STAGE_DIR));
    Quitting.store(false);
    w = new TTntForm1;
    w->LMDTimerPool1->setMyEnabled(false);  // ticked by hand
  }
  void TearDown() override {
    delete w;
    Quitting.store(false);
  }
  void tick(int n) {
    for (int i = 0; i < n && w; ++i) w->LMDTimerPool1->Timer1Timer();
  }
  // A guarded pointer, so it turns null if the window is deleted. `tick` then stops, and
  // TearDown's delete does nothing.
  QPointer<TTntForm1> w;
};

}  // namespace

TEST_F(MainWindowTest, CreationAddsSeventeenItemsWithOnlyItemTenOn) {
  // Intervals in pool ticks. Item 1's 18 ticks are the 1.8 s that
  // CloseDuringCallSetUpStillEndsTheProgram counts out.
  const int ticks[17] = {1, 18, 5, 2, 2, 10, 1, 3, 10, 4, 1, 16, 550, 1, 2, 280, 1};
  for (int i = 0; i < 17; ++i) {
    ASSERT_NE(w->timerItem(i), nullptr) << i;
    EXPECT_EQ(w->timerItem(i)->Interval(), ticks[i]) << i;
    EXPECT_EQ(w->timerItem(i)->Enabled(), i == 10) << i;
  }
  // There are exactly 17 items, so index 17 has none.
  EXPECT_EQ(w->LMDTimerPool1->Timer(17), nullptr);
  EXPECT_EQ(w->size(), QSize(96, 350));
  EXPECT_TRUE(w->Button1->isHidden());
  EXPECT_EQ(QApplication::startDragDistance(), 12);
  EXPECT_EQ(CurrentLanguage, QStringLiteral("chinese"));
  // The staged program folder has the drawn portraits.
  EXPECT_GT(w->ImageList1.Count(), 0);
  EXPECT_EQ(w->ImageList9.Count(), w->ImageList1.Count());
  EXPECT_FALSE(w->MenuBackground().isNull());
  EXPECT_EQ(w->ImageList7.Count(), 5);  // the tray's pictures
  EXPECT_EQ(w->CoolTrayIcon1->IconIndex(), 3);
}

TEST_F(MainWindowTest, FeaturesReachTheWindowAndItsItemsOnlyWhileItLives) {
  EXPECT_EQ(MainWindowObject(), w.data());
  for (int i = 0; i < 17; ++i) EXPECT_EQ(TimerItem(i), w->timerItem(i)) << i;
  // Deleting through `data()` leaves `w` null, so TearDown's delete is harmless.
  delete w.data();
  EXPECT_EQ(MainWindowObject(), nullptr);
  EXPECT_EQ(TimerItem(10), nullptr);
}

TEST_F(MainWindowTest, CloseWithoutACallEndsAtOnce) {
  EXPECT_TRUE(w->FormCloseQuery());
  EXPECT_TRUE(Quitting.load());
  EXPECT_TRUE(w->isHidden());
  EXPECT_FALSE(w->timerItem(7)->Enabled());
}

TEST_F(MainWindowTest, CloseDuringCallSetUpStillEndsTheProgram) {
  // A running Timer1 and an armed item 16 make the close land during call set-up.
  w->Timer1->start(30000);
  w->timerItem(16)->SetEnabled(true);
  // The close is refused for now: it stops Timer1 and item 16 and arms item 1 in their place.
  EXPECT_FALSE(w->FormCloseQuery());
  EXPECT_FALSE(w->Timer1->isActive());
  EXPECT_FALSE(w->timerItem(16)->Enabled());
  // Nothing else would arm item 1: the close does, and 1.8 s later the window closes.
  EXPECT_TRUE(w->timerItem(1)->Enabled());
  QSignalSpy destroyed(w.data(), &QObject::destroyed);
  // After 17 ticks item 1 is still waiting; the 18th runs it and it switches itself off.
  tick(17);
  EXPECT_TRUE(w->timerItem(1)->Enabled());
  tick(1);
  EXPECT_FALSE(w->timerItem(1)->Enabled());
  EXPECT_FALSE(w->isVisible());
}

TEST_F(MainWindowTest, CloseWhileCallMediaRunWaitsForThem) {
  w->Timer1->start(30000);
  // While call media run, the close is refused without arming item 1, so nothing ends the program
  // yet.
  w->SetCallMediaRunning(true);
  EXPECT_FALSE(w->FormCloseQuery());
  EXPECT_FALSE(w->timerItem(1)->Enabled());
}

TEST_F(MainWindowTest, FreeFormFreesOnlyRegisteredLiveWindowsOnce) {
  QPointer<QWidget> chat = new QWidget;
  QPointer<QWidget> other = new QWidget;
  // Only registered windows may be freed: `chat` is freed once despite two requests, and `other`
  // survives.
  w->RegisterFreeableForm(chat);
  win::postAppMessage(w, win::WM_FREE_FORM, 0, 0, chat);
  win::postAppMessage(w, win::WM_FREE_FORM, 0, 0, chat);   // a second request
  win::postAppMessage(w, win::WM_FREE_FORM, 0, 0, other);  // never registered
  QCoreApplication::sendPostedEvents(w);
  // Any pending deferred deletions are run too, so `chat` is gone whether it was freed directly or
  // through deleteLater.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(chat.isNull());
  EXPECT_FALSE(other.isNull());
  delete other;
  // `other` is null by now, and a request naming a deleted window must pass without harm.
  win::postAppMessage(w, win::WM_FREE_FORM, 0, 0, other);  // already gone
  QCoreApplication::sendPostedEvents(w);
}

TEST_F(MainWindowTest, HotKeyF7ShowsTheDebugLogAndOthersHideIt) {
  TntForm3 = new TTntForm3;
  // F7 shows the debug log; any other hot key hides it.
  w->WMHotKey(win::VK_F7);
  EXPECT_TRUE(TntForm3->isVisible());
  w->WMHotKey(0x41);
  EXPECT_FALSE(TntForm3->isVisible());
  delete TntForm3;
}

TEST(SysColor, ButtonFaceRule) {
  const struct {
    bool source, skin, xp;
    int index;
    bool fixed;
  } cases[] = {
      {false, false, true, 5, true},   {false, true, true, 15, true},
      {true, false, false, 15, true},  {true, true, false, 15, false},
      {true, false, true, 15, false},  {true, false, false, 5, false},
  };
  for (const auto& c : cases) {
    win::SetSysColorSourceAvailable(c.source);
    win::SetSkinLoaded(c.skin);
    win::SetXpOrLaterForColours(c.xp);
    // Expected: the fixed colour when the platform source is missing, or for index 15 on a pre-XP
    // system without a skin; otherwise the platform's own colour.
    const unsigned got = win::GetSysColor(c.index);
    if (c.fixed)
      EXPECT_EQ(got, 0xE7E7E7u);
    else
      EXPECT_EQ(got, win::PlatformSysColor(c.index));
  }
  // These switches are process-wide, so they go back to the defaults for later tests.
  win::SetSysColorSourceAvailable(true);
  win::SetSkinLoaded(false);
  win::SetXpOrLaterForColours(true);
}

TEST_F(MainWindowTest, ATrayClickArmsTheStatusMenuItem) {
  w->CoolTrayIcon1->setEnabled(true);
  ASSERT_FALSE(w->timerItem(11)->Enabled());
  emit w->CoolTrayIcon1->Click();
  // A single click arms item 11; a double click then disarms it.
  EXPECT_TRUE(w->timerItem(11)->Enabled());
  emit w->CoolTrayIcon1->DblClick();  // a double click does not also open the status menu
  EXPECT_FALSE(w->timerItem(11)->Enabled());
}
