// The Alt keys of pending messages: a press acts once however many ticks it is held, keys
// up after the application was left, and Alt+M opens what is pending.
#include "client/chat/hotkeys.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include "client/contacts/messagequeue.h"
#include "client/frames/systemmessages.h"
#include "client/messages/packedmessage.h"
#include "client/roles/messagewindows.h"
#include "client/roles/screensharing.h"
#include "client/seam/features.h"
#include "client/seam/role.h"

namespace hotkeys_test {

class HotKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetClientState();
    tracker.Install();
    target.show();
  }
  void TearDown() override {
    PendingSystemMessages().clear();
    ResetClientState();
  }
  void ticks(int n) {
    for (int i = 0; i < n; ++i) tracker.Tick();
  }
  int messages = 0;
  int sharing = 0;
  HotKeyTracker tracker{{[this] { ++messages; }, [this] { ++sharing; }}};
  QWidget target;
};

TEST_F(HotKeysTest, APressActsOnceHoweverLongItIsHeld) {
  QTest::keyPress(&target, Qt::Key_Alt);
  ticks(3);
  EXPECT_EQ(messages, 0);
  QTest::keyPress(&target, Qt::Key_M, Qt::AltModifier);
  ticks(5);  // half a second held
  EXPECT_EQ(messages, 1);
  QTest::keyRelease(&target, Qt::Key_M, Qt::AltModifier);
  ticks(1);
  QTest::keyPress(&target, Qt::Key_M, Qt::AltModifier);
  ticks(2);
  EXPECT_EQ(messages, 2);
  QTest::keyRelease(&target, Qt::Key_M, Qt::AltModifier);
  ticks(1);
  QTest::keyPress(&target, Qt::Key_Minus, Qt::AltModifier | Qt::KeypadModifier);
  ticks(4);
  EXPECT_EQ(messages, 3);
  QTest::keyRelease(&target, Qt::Key_Minus, Qt::AltModifier | Qt::KeypadModifier);
  ticks(1);
  // The minus of the main keyboard is no hot key.
  QTest::keyPress(&target, Qt::Key_Minus, Qt::AltModifier);
  ticks(2);
  EXPECT_EQ(messages, 3);
  QTest::keyRelease(&target, Qt::Key_Minus, Qt::AltModifier);
  EXPECT_EQ(messages, 3);
}

// The shared screen's reading of the user's keyboards.
class HeldKeys : public ScreenSharing {
 public:
  bool HotKeyHeld() override { return held; }
  bool held = false;
};

TEST_F(HotKeysTest, AltNineStopsSharingFromTheUsersKeyboardsNotFromKeyEvents) {
  HeldKeys keys;
  Role<ScreenSharing>::Set(&keys);
  // Key events may be the peer's, played on this display while the screen is shared.
  QTest::keyPress(&target, Qt::Key_Alt);
  QTest::keyPress(&target, Qt::Key_9, Qt::AltModifier);
  ticks(3);
  EXPECT_EQ(sharing, 0);
  QTest::keyRelease(&target, Qt::Key_9, Qt::AltModifier);
  QTest::keyRelease(&target, Qt::Key_Alt);
  // Held on the user's keyboard: once per press, however long it is held.
  keys.held = true;
  ticks(5);
  EXPECT_EQ(sharing, 1);
  keys.held = false;
  ticks(1);
  keys.held = true;
  ticks(1);
  EXPECT_EQ(sharing, 2);
  EXPECT_EQ(messages, 0);
  Role<ScreenSharing>::Set(nullptr);
}

TEST_F(HotKeysTest, MWithoutAltOrAfterLeavingTheApplicationDoesNothing) {
  QTest::keyPress(&target, Qt::Key_M);
  ticks(2);
  EXPECT_EQ(messages, 0);
  QTest::keyRelease(&target, Qt::Key_M);
  QTest::keyPress(&target, Qt::Key_Alt);
  QTest::keyPress(&target, Qt::Key_M, Qt::AltModifier);
  // The releases go to another program once the application is left.
  QEvent leave(QEvent::ApplicationDeactivate);
  QCoreApplication::sendEvent(qApp, &leave);
  ticks(2);
  EXPECT_EQ(messages, 0);
  EXPECT_FALSE(tracker.AltDown());
}

class Windows : public MessageWindows {
 public:
  QStringList calls;
  void OpenMessageCentre() override { calls << "centre"; }
  void ShowQueuedMessage(std::int32_t n) override { calls << QString("show %1").arg(n); }
};

TEST_F(HotKeysTest, AltMOpensSystemMessagesFirstThenTheLowestSender) {
  Windows w;
  Role<MessageWindows>::Set(&w);
  UnreadMessages().Add(10009, QueuedMessage{QByteArray("x"), 1});
  UnreadMessages().Add(10004, QueuedMessage{QByteArray("y"), 2});
  PendingSystemMessages().push_back(std::make_unique<SYS_MSG_RECORD>());
  HotKeyTracker& keys = MessageHotKeys();
  keys.Clear();
  keys.Tick();
  QTest::keyPress(&target, Qt::Key_M, Qt::AltModifier);
  keys.Tick();
  keys.Tick();
  QTest::keyRelease(&target, Qt::Key_M, Qt::AltModifier);
  keys.Tick();
  PendingSystemMessages().clear();
  QTest::keyPress(&target, Qt::Key_M, Qt::AltModifier);
  keys.Tick();
  QTest::keyRelease(&target, Qt::Key_M, Qt::AltModifier);
  keys.Tick();
  EXPECT_EQ(w.calls, (QStringList{"centre", "show 10004"}));
  // The program's tracker runs on timer item 10.
  EXPECT_TRUE(Features().timers.Has(10));
  Role<MessageWindows>::Set(nullptr);
}

}  // namespace hotkeys_test
