// The stored conversations: at most 99 rows each after a store, the oldest stored going
// first, whatever time the new message carries; other conversations untouched.
#include "client/messages/messagestore.h"

#include <gtest/gtest.h>

#include "client/chat/chatfixture.h"
#include "client/contacts/contactstore.h"
#include "client/messages/packedmessage.h"

namespace messagestore_test {

class MessageStoreTest : public ChatFixture {
 protected:
  // Deflates the written body, as a stored message arrives; the stored-row test expects it
  // inflated again. The dereference takes Deflate to succeed for these short texts.
  static PackedMessage packed(const QString& text) {
    return *PackedMessage::Deflate(textBody(text).Write());
  }
};

TEST_F(MessageStoreTest, AStoreKeepsAtMost99RowsAndDeletesOneRowAtMost) {
  const struct {
    int seeded;
    int after;
    int oldestGone;
  } cases[] = {{0, 1, 0}, {98, 99, 0}, {99, 99, 1}, {120, 120, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seeded);
    // A filter from the previous case could hide rows. Every row of the table is deleted, other
    // conversations included, so each case starts empty.
    db->DBISAMTable4.ClearFilter();
    while (!db->DBISAMTable4.IsEmpty()) {
      db->DBISAMTable4.First();
      db->DBISAMTable4.Delete();
    }
    // Rows of another contact, and rows of another owner with the same contact, must neither count
    // toward the limit nor be deleted.
    for (int i = 0; i < 5; ++i) {
      addRow(kFriend + 1, textBody("other contact"), 40000 + i);
      addRow(kFriend, textBody("other owner").Write(), 40000 + i, false, kOwn + 7);
    }
    for (int i = 0; i < c.seeded; ++i) addRow(kFriend, textBody("old"), 40000 + i);
    const QList<std::int32_t> before = rows(kFriend);
    // Stamped before every stored row (an offline message sent long ago): it stays.
    ASSERT_TRUE(StoreChatMessage(kFriend, false, packed("late"), 30000.0));
    const QList<std::int32_t> after = rows(kFriend);
    EXPECT_EQ(after.size(), c.after);
    // rows() gives serial numbers in order. The new row goes after all the kept ones, even though
    // its time, 30000, lies before every seeded one (40000 up).
    EXPECT_EQ(after.mid(0, after.size() - 1), before.mid(c.oldestGone));
    EXPECT_GT(after.last(), before.isEmpty() ? 0 : before.last());
    EXPECT_EQ(rows(kFriend + 1).size(), 5);
    EXPECT_EQ(rows(kFriend, kOwn + 7).size(), 5);
  }
}

TEST_F(MessageStoreTest, TheStoredRowHoldsTheInflatedBodyTheOwnerAndTheDirection) {
  ASSERT_TRUE(StoreChatMessage(kFriend, true, packed("hi"), 44000.25));
  db::Table& m = db->DBISAMTable4;
  // rows() holds serial numbers, so this filter picks the one stored row.
  m.SetFilter({{"serialnum", rows(kFriend).value(0)}});
  m.First();
  // toID holds the owner and ID holds the contact; type follows the sent flag passed to the store.
  EXPECT_EQ(m.FieldByName("toID").AsInteger(), kOwn);
  EXPECT_EQ(m.FieldByName("ID").AsInteger(), kFriend);
  EXPECT_TRUE(m.FieldByName("type").AsBoolean());
  EXPECT_EQ(m.FieldByName("msgDateTime").AsDateTime(), 44000.25);
  EXPECT_EQ(m.FieldByName("message").AsBytes(), textBody("hi").Write());
}

TEST_F(MessageStoreTest, AConversationWithAnyoneButAFriendOrABlackListedUserKeepsItsStrangerRow) {
  const std::int32_t kFriendly = 20001, kBlack = 20002, kStrange = 20003, kUnknown = 20004;
  addContact(ContactGroup::Friends, kFriendly, QStringLiteral("Alice"));
  addContact(ContactGroup::BlackList, kBlack, QStringLiteral("Mallory"));
  // A stranger whose row the chat history removed once, and someone in no group.
  addContact(ContactGroup::Strangers, kStrange, QStringLiteral("20003"));
  const struct {
    std::int32_t contact;
    bool sent;
    bool row;
  } cases[] = {{kFriendly, false, false}, {kFriendly, true, false}, {kBlack, true, false},
               {kStrange, false, true},   {kStrange, true, true},   {kUnknown, true, true}};
  ContactStore store;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.contact << " sent " << c.sent);
    // Removing the stranger row first makes Exists tell what this one store did.
    store.Delete(ContactGroup::Strangers, kOwn, c.contact);
    ASSERT_TRUE(StoreChatMessage(c.contact, c.sent, packed("hi"), 44000.25));
    EXPECT_EQ(store.Exists(ContactGroup::Strangers, kOwn, c.contact), c.row);
    // A second store, whose stranger row must not be added twice.
    ASSERT_TRUE(StoreChatMessage(c.contact, c.sent, packed("again"), 44000.5));
  }
  // One row each, however often they wrote.
  QList<std::int32_t> strangers;
  for (const ContactStore::Row& r : store.Rows(ContactGroup::Strangers, kOwn))
    strangers << r.contact;
  EXPECT_EQ(strangers, (QList<std::int32_t>{kStrange, kUnknown}));
}

}  // namespace messagestore_test
