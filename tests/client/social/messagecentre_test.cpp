// The message centre: pending system messages oldest first, each in the window of its kind,
// then the history; nothing without a loaded account.
#include "client/chat/messagecentre.h"

#include "client/contacts/contactbarui.h"
#include "client/frames/systemmessages.h"
#include "client/roles/messagewindows.h"
#include "client/seam/role.h"
#include "client/session/session.h"
#include "client/social/broadcastwindow.h"
#include "client/social/historywindow.h"
#include "client/social/systemmessagewindowset.h"
#include "platform/richedit/richedit.h"
#include "socialfixture.h"

namespace {

// Counts calls to MessageButtonIdle so a test can see when, and how often, the message centre
// tells the contact bar's message button to go idle.
class MessageButton : public ContactBarUi {
 public:
  int idled = 0;
  void MessageButtonIdle() override { ++idled; }
};

class MessageCentreTest : public SocialFixture {
 protected:
  void SetUp() override {
    SocialFixture::SetUp();
    // Installed after the base SetUp, so the message centre reaches this counter through the
    // ContactBarUi role for the rest of the test.
    Role<ContactBarUi>::Set(&button);
  }
  // Appends one record to the back of the pending queue with a fixed arrival time; the text and
  // the broadcast block are set only when non-empty, so the defaults leave both unset.
  static void pend(std::int32_t user, SysMsgType type, const QString& text = {},
                   const QByteArray& broadcast = {}) {
    auto r = std::make_unique<SYS_MSG_RECORD>();
    r->userID = user;
    r->type = type;
    r->arrival = 46000;
    if (!text.isEmpty()) r->SetDataText(text);
    if (!broadcast.isEmpty()) r->broadcast = SYS_MSG_RECORD::BroadcastBlock(broadcast);
    PendingSystemMessages().push_back(std::move(r));
  }
  // Goes through the MessageWindows role, the same entry point the message centre uses, rather
  // than calling a window set directly.
  static void press() { Role<MessageWindows>::Get().OpenMessageCentre(); }
  MessageButton button;
};

// Trace: the first press takes only the front record, the request, and leaves one notice pending,
// so the button stays busy. The second press empties the queue and idles the button. The third,
// with nothing pending, opens the history, which lists the single row added here.
TEST_F(MessageCentreTest, PendingMessagesOldestFirstThenTheHistory) {
  addRow(kOther, 1, now);
  pend(kOther, SysMsgAuthRequest, QString::fromUtf8("先"));
  pend(kOther + 1, SysMsgUserNotice);

  press();
  ASSERT_NE(IncomingRequestWindows().Find(kOther), nullptr);
  EXPECT_EQ(IncomingRequestWindows().Find(kOther)->TntMemo1->Text(), QString::fromUtf8("先"));
  EXPECT_EQ(UserNoticeWindows().Find(kOther + 1), nullptr);
  EXPECT_EQ(PendingSystemMessages().size(), 1u);
  EXPECT_EQ(button.idled, 0);

  press();
  ASSERT_NE(UserNoticeWindows().Find(kOther + 1), nullptr);
  EXPECT_TRUE(PendingSystemMessages().empty());
  EXPECT_EQ(button.idled, 1);  // at once, not at the next flashing step
  EXPECT_FALSE(TntForm21);

  press();
  ASSERT_TRUE(TntForm21);
  EXPECT_TRUE(TntForm21->isVisible());
  EXPECT_EQ(TntForm21->TntListView1->topLevelItemCount(), 1);
  EXPECT_EQ(button.idled, 1);
}

TEST_F(MessageCentreTest, ABroadcastReachesItsWindowFromItsBlock) {
  // The text reaches the broadcast window only through the compressed block, because pend leaves
  // the data text unset when `text` is empty.
  pend(10000, SysMsgBroadcast, {}, stream(body(QString::fromUtf8("停机通知"), 9)));
  press();
  ASSERT_TRUE(TntForm27);
  EXPECT_TRUE(TntForm27->isVisible());
  EXPECT_EQ(TntForm27->Editor->Text(), QString::fromUtf8("停机通知"));
  EXPECT_TRUE(PendingSystemMessages().empty());
}

TEST_F(MessageCentreTest, WithoutALoadedAccountOnlyLine94) {
  Session.accountLoaded = false;
  pend(kOther, SysMsgAuthAccepted);
  press();
  press();
  EXPECT_EQ(takeNotices(), QStringList({"line 94", "line 94"}));
  EXPECT_EQ(PendingSystemMessages().size(), 1u);
  EXPECT_EQ(AuthAnswerWindows().Count(), 0);
  EXPECT_FALSE(TntForm21);
}

}  // namespace
