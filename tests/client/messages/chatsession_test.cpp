// A message written in the send window against the stand-in server: it reaches the friend
// with its style and emoticons, the server's acknowledgement closes the window, and the own
// history holds it once; a window whose connection is gone shows the notice and its text.
#include <gtest/gtest.h>

#include "client/chat/chatwindows.h"
#include "client/mainwindow/mainwindow.h"
#include "client/messages/chatsendport.h"
#include "client/messages/messagebody.h"
#include "client/messages/styledtext.h"
#include "client/seam/role.h"
#include "client/seam/serverframe.h"
#include "client/session/connection.h"
#include "client/session/session.h"
#include "client/ui/notices.h"
#include "platform/net/serversocket.h"
#include "platform/richedit/richedit.h"
#include "usersession.h"

namespace chatsession_test {

class ChatSessionTest : public UserSessionTest {
 protected:
  void TearDown() override {
    for (TTntForm22* n : OpenNotices()) delete n;
    UserSessionTest::TearDown();
  }
};

TEST_F(ChatSessionTest, AStyledMessageReachesTheFriendAndItsAcknowledgementClosesTheWindow) {
  ASSERT_FALSE(Role<ChatSendPort>::IsSet());  // the program's own server session
  logIn();
  auto friendSide = friendClient();
  MessageWindowsImpl().OpenChatWindow(kFriend, QStringLiteral("friend"), 0);
  QPointer<TTntForm14> w = SendWindows().Find(kFriend);
  ASSERT_TRUE(w);
  w->ItalicBtn->click();
  w->Editor->InsertText(QString::fromUtf8("你好 "));
  InsertEmoticon(*w->Editor, 12, false);
  w->TntSpeedButton1Click();
  EXPECT_TRUE(w->Pending());

  const auto got = friendSide->waitFor(fc::Message);
  ASSERT_TRUE(got);
  EXPECT_EQ(valueAt<std::int32_t>(got->body, 0), kMe);
  const MessageBody body =
      MessageBody::Read(inflateForTest(got->body.mid(5), MessageBody::kMaxBytes));
  EXPECT_EQ(body.text, QString::fromUtf16(u"你好 \uFFFC"));
  EXPECT_EQ(body.emoticons, QByteArray("\x0C"));
  EXPECT_TRUE(body.italic());
  EXPECT_EQ(body.face, QByteArray("Tahoma"));

  ASSERT_TRUE(driveUntil([&] { return SendWindows().Find(kFriend) == nullptr; }));
  ASSERT_TRUE(driveUntil([&] { return w.isNull(); }));
  EXPECT_EQ(historyRows(kFriend), 1);
}

TEST_F(ChatSessionTest, AConnectionLostBeforeTheAcknowledgementBringsTheWindowBackUnstored) {
  logIn();
  MessageWindowsImpl().OpenChatWindow(kFriend, QStringLiteral("friend"), 0);
  QPointer<TTntForm14> w = SendWindows().Find(kFriend);
  w->Editor->InsertText(QStringLiteral("in the gap"));
  w->TntSpeedButton1Click();
  ASSERT_TRUE(w->Pending());
  // The connection ends before the event loop reads the server's acknowledgement.
  TntForm1->WSocket1->close();
  ASSERT_TRUE(driveUntil([&] { return w->isVisible(); }));
  EXPECT_FALSE(w->Pending());
  EXPECT_FALSE(w->Editor->isReadOnly());
  EXPECT_EQ(w->Editor->Text(), QStringLiteral("in the gap"));
  ASSERT_EQ(OpenNotices().size(), 1);
  EXPECT_EQ(OpenNotices()[0]->TntLabel2->text(), MessageTable[TTntForm14::kSendFailedLine]);
  EXPECT_EQ(historyRows(kFriend), 0);

  // Logged in again, the same window sends it, and the history holds it once.
  logIn();
  w->TntSpeedButton1Click();
  ASSERT_TRUE(driveUntil([&] { return w.isNull() || SendWindows().Find(kFriend) == nullptr; }));
  EXPECT_EQ(historyRows(kFriend), 1);
}

TEST_F(ChatSessionTest, ASendOnAClosedConnectionKeepsTheWindowAndItsText) {
  logIn();
  MessageWindowsImpl().OpenChatWindow(kFriend, QStringLiteral("friend"), 0);
  TTntForm14* w = SendWindows().Find(kFriend);
  w->Editor->InsertText(QStringLiteral("after the end"));
  GoOffline(0);
  w->TntSpeedButton1Click();
  EXPECT_TRUE(w->isVisible());
  EXPECT_FALSE(w->Pending());
  EXPECT_EQ(w->Editor->Text(), QStringLiteral("after the end"));
  ASSERT_EQ(OpenNotices().size(), 1);
  EXPECT_EQ(OpenNotices()[0]->TntLabel2->text(), MessageTable[95]);
  EXPECT_EQ(historyRows(kFriend), 0);
}

}  // namespace chatsession_test
