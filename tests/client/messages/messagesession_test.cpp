// Messages and search results of a real login against the stand-in server: what other users
// send reaches the client's queue, history and contact bar, or is dropped unseen.
#include <gtest/gtest.h>

#include "client/contacts/contactbarview.h"
#include "client/contacts/contactmodel.h"
#include "client/contacts/contacts.h"
#include "client/contacts/messagequeue.h"
#include "client/frames/framesounds.h"
#include "client/frames/searchframes.h"
#include "client/mainwindow/mainwindow.h"
#include "client/messages/messagebody.h"
#include "client/roles/searchresults.h"
#include "client/seam/role.h"
#include "client/session/accountoptions.h"
#include "client/session/connection.h"
#include "platform/outlookbar/outlookbarheader.h"
#include "platform/util/bytes.h"
#include "support/scopedtimezone.h"
#include "usersession.h"

namespace messagesession_test {

class MessageSessionTest : public UserSessionTest {};

TEST_F(MessageSessionTest, AFriendsMessageQueuesAsUnreadAndFlashes) {
  logIn();
  auto c = friendClient();
  ASSERT_TRUE(sendMessage(*c, QString::fromUtf8("你好")));
  ASSERT_TRUE(driveUntil([] { return UnreadMessages().Count(kFriend) == 1; }));
  const QueuedMessage* m = UnreadMessages().Peek(kFriend);
  EXPECT_EQ(MessageBody::Read(m->body).text, QString::fromUtf8("你好"));
  const ContactModel& model = Contacts();
  EXPECT_TRUE(model.IsFlashing(kFriend));
  EXPECT_EQ(model.UnreadCount(ContactGroup::Friends), 1);
  EXPECT_TRUE(model.Find(ContactGroup::Friends, kFriend)->hasQueued);
  EXPECT_TRUE(sound.played.contains(FrameSoundFile("msg.wav")));
  EXPECT_EQ(historyRows(kFriend), 1);
  // The bar's friends header counts it and shows the friend's portrait in its strip.
  EXPECT_EQ(TntForm1->Header1->Tag, 1);
  EXPECT_EQ(TntForm1->Header1->ImageIndex(),
            model.Find(ContactGroup::Friends, kFriend)->contact.imageIndex);
}

TEST_F(MessageSessionTest, AMessageFromABlackListedSenderIsDropped) {
  logIn();
  // On this client's black list (the server does not know it).
  ContactModel& model = Contacts();
  model.Remove(ContactGroup::Friends, kFriend, QueuedMessages::Drop);
  model.Add(ContactGroup::BlackList, ContactModel::NumberContact(kFriend));
  auto c = friendClient();
  ASSERT_TRUE(sendMessage(*c, QStringLiteral("hi")));
  // synced() waits until the server has passed on what it holds. Only then does an empty queue
  // mean the message was dropped and not merely late.
  ASSERT_TRUE(synced());
  EXPECT_EQ(UnreadMessages().Size(), 0);
  EXPECT_FALSE(model.IsFlashing(kFriend));
  EXPECT_FALSE(sound.played.contains(FrameSoundFile("msg.wav")));
  EXPECT_EQ(historyRows(kFriend), 0);
}

TEST_F(MessageSessionTest, AStrangersMessageIsDroppedWhileStrangersAreRefusedAndHeardOtherwise) {
  logIn();
  std::int32_t stranger = 0;
  // newUser reports the new account's number through the pointer; zero would mean it was never
  // set.
  auto c = newUser(&stranger);
  ASSERT_NE(stranger, 0);

  // Refused while the option is on: nothing is queued, no group entry is made and no row is
  // stored.
  CurrentOptions.noStrangerMsg = true;
  ASSERT_TRUE(sendMessage(*c, QStringLiteral("let me in")));
  ASSERT_TRUE(synced());
  EXPECT_EQ(UnreadMessages().Size(), 0);
  EXPECT_FALSE(Contacts().GroupOf(stranger));
  EXPECT_EQ(historyRows(stranger), 0);

  // With strangers allowed, the same sender now gets a stranger entry with tag 1, a contact bar
  // button, and a count of 1 on the strangers header.
  CurrentOptions.noStrangerMsg = false;
  ASSERT_TRUE(sendMessage(*c, QStringLiteral("hello")));
  ASSERT_TRUE(driveUntil([&] { return UnreadMessages().Count(stranger) == 1; }));
  const ContactEntry* e = Contacts().Find(ContactGroup::Strangers, stranger);
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->contact.online);
  EXPECT_EQ(e->contact.tag, 1);
  EXPECT_NE(TntForm1->ContactBar->Button(ContactGroup::Strangers, stranger), nullptr);
  EXPECT_EQ(TntForm1->Header2->Tag, 1);
}

TEST_F(MessageSessionTest, AnOfflineMessageGetsItsLocalTimeAcrossADaylightSavingChange) {
  ScopedTimeZone berlin("Europe/Berlin");
  logIn();
  // Sent at 00:30 and 01:30 UTC on 31 March 2024, the night Berlin springs forward at 01:00.
  const double day = double(QDate(1899, 12, 30).daysTo(QDate(2024, 3, 31)));
  for (double utc : {day + 0.5 / 24, day + 1.5 / 24}) {
    util::ByteWriter w;
    w.i32(kFriend).u8(7).f64(utc).bytes(messageStream(QStringLiteral("while you were away")));
    const QByteArray frame = frameBytes(fc::OfflineMessage, w.data());
    // The frame is injected as hex through the server's control channel; an empty reply means the
    // server accepted it.
    ASSERT_EQ(
        server->control(QString("inject %1 %2").arg(kMe).arg(QString::fromLatin1(frame.toHex()))),
        QStringList{});
  }
  ASSERT_TRUE(driveUntil([] { return UnreadMessages().Count(kFriend) == 2; }));
  const QueuedMessage before = *UnreadMessages().Take(kFriend);
  const QueuedMessage after = *UnreadMessages().Take(kFriend);
  EXPECT_NEAR(before.arrival, day + 1.5 / 24, 1e-6);  // 01:30 CET
  EXPECT_NEAR(after.arrival, day + 3.5 / 24, 1e-6);   // 03:30 CEST
  EXPECT_EQ(historyRows(kFriend), 2);
}

// Stands in for the search results view, counting how often results are shown.
class Results : public SearchResults {
 public:
  int shown = 0;
  void ShowResults() override { ++shown; }
};

TEST_F(MessageSessionTest, ASearchReplyFillsAPage) {
  Results results;
  // Set before login, so that the reply to the search lands in this object.
  Role<SearchResults>::Set(&results);
  logIn();
  auto c = friendClient();
  // Everyone online of either sex.
  ASSERT_TRUE(SendFrame(FrameSearch, QByteArray("c\x18", 2)));
  ASSERT_TRUE(driveUntil([&] { return results.shown == 1; }));
  const SearchPage& page = SearchResultPage();
  // Only the friend's client is online, so the page holds one row.
  ASSERT_EQ(page.count, 1);
  EXPECT_EQ(page.rows[0].userID(), kFriend);
  EXPECT_EQ(page.rows[0].nickname(), QString::fromUtf8("小红"));
  EXPECT_TRUE(page.rows[0].flag(4));  // female
  EXPECT_FALSE(page.rows[0].flag(3));
  Role<SearchResults>::Reset();
}

}  // namespace messagesession_test
