// The queue of unread messages and what the message feature tells the others of it.
#include "client/contacts/messagequeue.h"

#include <gtest/gtest.h>

#include "client/frames/systemmessages.h"
#include "client/roles/messagewindows.h"
#include "client/roles/pendingmessages.h"
#include "client/seam/features.h"
#include "client/seam/role.h"

namespace messagequeue_test {

// Builds a queued message from a literal body and an arrival time.
QueuedMessage Message(const char* stream, double arrival) {
  return QueuedMessage{QByteArray(stream), arrival};
}

TEST(MessageQueue, SendersInAscendingOrderAndEachSendersMessagesInArrivalOrder) {
  MessageQueue q;
  // Three senders are added out of order, so the checks below cover both the sort by sender and
  // the arrival order within each sender.
  q.Add(30, Message("c1", 1));
  q.Add(10, Message("a1", 2));
  q.Add(30, Message("c2", 3));
  q.Add(10, Message("a2", 4));
  q.Add(20, Message("b1", 5));
  EXPECT_EQ(q.Size(), 5);
  EXPECT_EQ(q.FirstSender(), 10);
  EXPECT_EQ(q.Count(30), 2);
  // Peek leaves the message in place, so the following Take returns the same "c1". The second Take
  // returns the later "c2", whose arrival is 3.
  EXPECT_EQ(q.Peek(30)->body, QByteArray("c1"));
  EXPECT_EQ(q.Take(30)->body, QByteArray("c1"));
  EXPECT_EQ(q.Take(30)->arrival, 3);
  // Once a sender's messages run out, Take gives an empty result and Peek gives null.
  EXPECT_FALSE(q.Take(30));
  EXPECT_EQ(q.Peek(30), nullptr);
  // Drop returns how many messages it removed. Removing sender 10 makes 20 the lowest sender, and
  // an unknown sender drops 0.
  EXPECT_EQ(q.Drop(10), 2);
  EXPECT_EQ(q.FirstSender(), 20);
  EXPECT_EQ(q.Drop(99), 0);
  q.Clear();
  EXPECT_TRUE(q.Empty());
  // An empty queue has no first sender.
  EXPECT_FALSE(q.FirstSender());
}

class Windows : public MessageWindows {
 public:
  QStringList calls;
  void OpenMessageCentre() override { calls << "centre"; }
  void ShowQueuedMessage(std::int32_t n) override { calls << QString("show %1").arg(n); }
  void MessageAcknowledged(std::int32_t n) override { calls << QString("ack %1").arg(n); }
};

class PendingRoleTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetClientState(); }
  void TearDown() override {
    Role<MessageWindows>::Reset();
    ResetClientState();
  }
  // The tests use the queue only through the PendingMessages role, which works on the same
  // UnreadMessages queue that they fill directly.
  static PendingMessages& Pending() { return Role<PendingMessages>::Get(); }
};

TEST_F(PendingRoleTest, TheOthersCountAndDropAContactsQueuedMessages) {
  UnreadMessages().Add(10002, Message("x", 1));
  UnreadMessages().Add(10002, Message("y", 2));
  EXPECT_EQ(Pending().QueuedCount(10002), 2);
  EXPECT_EQ(Pending().QueuedCount(10003), 0);
  // DropQueued removes every message from that sender, in this case both.
  Pending().DropQueued(10002);
  EXPECT_EQ(Pending().QueuedCount(10002), 0);
}

TEST_F(PendingRoleTest, WhatIsPendingOpensSystemMessagesFirstThenTheLowestSendersMessage) {
  UnreadMessages().Add(10009, Message("x", 1));
  UnreadMessages().Add(10004, Message("y", 2));
  // Without the message windows there is nothing to open.
  Role<MessageWindows>::Reset();
  // With no MessageWindows role set, ShowPending reports false even though messages are waiting.
  EXPECT_FALSE(Pending().ShowPending());
  Windows w;
  Role<MessageWindows>::Set(&w);
  auto rec = std::make_unique<SYS_MSG_RECORD>();
  rec->userID = 10005;
  PendingSystemMessages().push_back(std::move(rec));
  // A pending system message wins: this call opens the message centre and does not show a sender's
  // message.
  EXPECT_TRUE(Pending().ShowPending());
  PendingSystemMessages().clear();
  // Without system messages, the lowest sender, 10004, is shown ahead of 10009.
  EXPECT_TRUE(Pending().ShowPending());
  UnreadMessages().Clear();
  // An empty queue makes ShowPending return false and make no window call, so exactly three calls
  // are recorded.
  EXPECT_FALSE(Pending().ShowPending());
  Pending().Acknowledged(10004);
  EXPECT_EQ(w.calls, (QStringList{"centre", "show 10004", "ack 10004"}));
}

}  // namespace messagequeue_test
