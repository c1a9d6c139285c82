// The full session reset after a chat session against the stand-in server: nothing of the
// account that was left stays behind, and what was unread then never flashes later.
#include "client/mainwindow/sessionreset.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include "client/chat/chatwindows.h"
#include "client/chat/emoticonpalette.h"
#include "client/contacts/contactbarview.h"
#include "client/contacts/contactmodel.h"
#include "client/contacts/contacts.h"
#include "client/contacts/messagequeue.h"
#include "client/frames/systemmessages.h"
#include "client/mainwindow/housekeeping.h"
#include "client/mainwindow/mainwindow.h"
#include "client/session/loginwindow.h"
#include "client/session/session.h"
#include "client/store/appstate.h"
#include "client/store/databasemodule.h"
#include "client/store/loginrecord.h"
#include "platform/outlookbar/outlookbarheader.h"
#include "usersession.h"

namespace sessionreset_test {

class SessionResetTest : public UserSessionTest {
 protected:
  static void FreeClosed() {
    QCoreApplication::sendPostedEvents(nullptr, 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // The change of user, with the login dialog cancelled once it shows.
  static void ChangeUser() {
    QTimer::singleShot(0, TntForm11, [] {
      if (TntForm11->isVisible()) TntForm11->TntButton2Click();
    });
    TntForm1->N4Click();
  }
};

TEST_F(SessionResetTest, NothingOfTheAccountIsLeftAfterAChatSession) {
  logIn();
  auto c = friendClient();
  ASSERT_TRUE(sendMessage(*c, QStringLiteral("one")));
  ASSERT_TRUE(sendMessage(*c, QStringLiteral("two")));
  ASSERT_TRUE(driveUntil([] { return UnreadMessages().Count(kFriend) == 2; }));
  ASSERT_TRUE(Contacts().IsFlashing(kFriend));
  // A conversation window with the palette open for it, a view of the other message, a
  // pending system message and a record request.
  MessageWindowsImpl().OpenChatWindow(kFriend, "friend", 0);
  QPointer<TTntForm14> send = SendWindows().Find(kFriend);
  ASSERT_TRUE(send);
  TTntForm15* palette = EmoticonPalette();
  palette->SetEditor(send->Editor);
  palette->show();
  MessageWindowsImpl().ShowQueuedMessage(kFriend);
  QPointer<TTntForm16> view = ViewWindows().Find(kFriend);
  ASSERT_TRUE(view);
  auto rec = std::make_unique<SYS_MSG_RECORD>();
  rec->userID = kFriend;
  rec->type = 1;
  PendingSystemMessages().push_back(std::move(rec));
  UserRecordRequestQueue().Ask(kFriend);
  ASSERT_GT(Contacts().Count(ContactGroup::Friends), 0);

  ChangeUser();
  FreeClosed();

  EXPECT_FALSE(send);
  EXPECT_FALSE(view);
  EXPECT_EQ(SendWindows().Count(), 0);
  EXPECT_EQ(ViewWindows().Count(), 0);
  EXPECT_FALSE(palette->isVisible());
  EXPECT_EQ(palette->Editor(), nullptr);
  for (ContactGroup g : ContactModel::kAllGroups) {
    EXPECT_EQ(Contacts().Count(g), 0);
    EXPECT_EQ(TntForm1->ContactBar->Button(g, kFriend), nullptr);
  }
  EXPECT_EQ(TntForm1->Header1->Tag, 0);
  EXPECT_EQ(TntForm1->Header1->ImageIndex(), -1);
  EXPECT_EQ(TntForm1->Header2->ImageIndex(), -1);
  EXPECT_EQ(UnreadMessages().Size(), 0);
  EXPECT_TRUE(Contacts().Flashing().empty());
  EXPECT_TRUE(PendingSystemMessages().empty());
  EXPECT_EQ(UserRecordRequestQueue().Pending(), 0);
  EXPECT_FALSE(Session.accountLoaded.load());

  // The flashing goes on ticking: nothing of the old account shows up.
  for (int i = 0; i < 8; ++i) TntForm1->RunTimerItem(7, nullptr);
  EXPECT_TRUE(Contacts().Flashing().empty());
  EXPECT_EQ(TntForm1->Header1->ImageIndex(), -1);
  EXPECT_EQ(TntForm1->Header1->Tag, 0);
  EXPECT_EQ(UnreadMessages().FirstSender(), std::nullopt);
}

TEST_F(SessionResetTest, AResetWithNothingOpenOnlyEmptiesTheCaptions) {
  TntForm1->setWindowTitle("10001");
  ResetSession();
  FreeClosed();
  EXPECT_TRUE(TntForm1->windowTitle().isEmpty());
  EXPECT_EQ(UnreadMessages().Size(), 0);
  for (ContactGroup g : ContactModel::kAllGroups) EXPECT_EQ(Contacts().Count(g), 0);
}

TEST_F(SessionResetTest, ALoginWithoutRememberedPasswordLeavesNoDigestInTheRow) {
  logIn();  // the login dialog's "remember password" is off
  db::Table& u = Form37->DBISAMTable1;
  u.Refresh();
  ASSERT_TRUE(u.Locate({"ID"}, {kMe}));
  const auto stored = LoginRecord::fromBytes(u.FieldByName("record").AsBytes());
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->passwordDigest(), QByteArray(20, '\0'));
  EXPECT_FALSE(u.FieldByName("autoLogin").AsBoolean());
  // The session itself still has it, for a re-login after a lost connection.
  EXPECT_EQ(LoginAccount.record.passwordDigest(), DigestOf("tolbrin1"));
}

}  // namespace sessionreset_test
