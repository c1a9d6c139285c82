// The stored conversations: at most 99 rows each after a store, the oldest stored going
// first, whatever time the new message carries; other conversations untouched.
#include "client/messages/messagestore.h"

#include <gtest/gtest.h>

#include "chatfixture.h"
#include "client/messages/packedmessage.h"

namespace messagestore_test {

class MessageStoreTest : public ChatFixture {
 protected:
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
    db->DBISAMTable4.ClearFilter();
    while (!db->DBISAMTable4.IsEmpty()) {
      db->DBISAMTable4.First();
      db->DBISAMTable4.Delete();
    }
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
    EXPECT_EQ(after.mid(0, after.size() - 1), before.mid(c.oldestGone));
    EXPECT_GT(after.last(), before.isEmpty() ? 0 : before.last());
    EXPECT_EQ(rows(kFriend + 1).size(), 5);
    EXPECT_EQ(rows(kFriend, kOwn + 7).size(), 5);
  }
}

TEST_F(MessageStoreTest, TheStoredRowHoldsTheInflatedBodyTheOwnerAndTheDirection) {
  ASSERT_TRUE(StoreChatMessage(kFriend, true, packed("hi"), 44000.25));
  db::Table& m = db->DBISAMTable4;
  m.SetFilter({{"serialnum", rows(kFriend).value(0)}});
  m.First();
  EXPECT_EQ(m.FieldByName("toID").AsInteger(), kOwn);
  EXPECT_EQ(m.FieldByName("ID").AsInteger(), kFriend);
  EXPECT_TRUE(m.FieldByName("type").AsBoolean());
  EXPECT_EQ(m.FieldByName("msgDateTime").AsDateTime(), 44000.25);
  EXPECT_EQ(m.FieldByName("message").AsBytes(), textBody("hi").Write());
}

}  // namespace messagestore_test
