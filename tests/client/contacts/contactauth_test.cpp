// The system messages the contact frames file: authorisation requests, refusals, notices and
// acceptances, each with its row in table `sysMsg` and the system-message sound.
#include <gtest/gtest.h>

#include "client/frames/framesounds.h"
#include "client/frames/systemmessages.h"
#include "client/session/accountoptions.h"
#include "client/store/appstate.h"
#include "contactfixture.h"
#include "platform/util/bytes.h"

namespace contactauth_test {

// One `sysMsg` row read back as plain values. The defaulted `==` lets `EXPECT_EQ` compare whole
// vectors of rows. `PrintTo` makes a failure print `toID/ID/type/hex(message)` instead of raw
// bytes.
struct SysRow {
  int toID, id, type;
  QByteArray message;
  bool operator==(const SysRow&) const = default;
  friend void PrintTo(const SysRow& r, std::ostream* os) {
    *os << r.toID << "/" << r.id << "/" << r.type << "/" << r.message.toHex().toStdString();
  }
};

class ContactAuthTest : public ContactTablesFixture {
 protected:
  // Reads every `sysMsg` row in table order through the fixture's session. If the table cannot
  // open it returns an empty vector, so a test fails on the row count rather than on a bad table.
  std::vector<SysRow> sysRows() {
    std::vector<SysRow> out;
    db::Table t(&db->DBISAMSession1, "sysMsg");
    if (!t.Open()) return out;
    for (t.First(); !t.Eof(); t.Next())
      out.push_back({t.FieldByName("toID").AsInteger(), t.FieldByName("ID").AsInteger(),
                     t.FieldByName("type").AsInteger(), t.FieldByName("message").AsBytes()});
    return out;
  }
  // Builds an authorisation request body: the requester's number as a 32-bit integer, then the
  // text as UTF-16. The text ends in a NUL unless `withNul` is false; false makes the text run to
  // the very end of the body.
  QByteArray requestBody(std::int32_t from, const QString& text, bool withNul = true) {
    util::ByteWriter w;
    w.i32(from);
    if (withNul)
      w.utf16z(text);
    else
      w.utf16(text);
    return w.take();
  }
};

TEST_F(ContactAuthTest, ARequestKeepsTwentyFiveCharactersAndEndsInANul) {
  const QString thirty = QStringLiteral("abcdefghijklmnopqrstuvwxyz1234");
  send(FrameAuthRequest, requestBody(20002, thirty));
  ASSERT_EQ(PendingSystemMessages().size(), 1u);
  const SYS_MSG_RECORD& r = *PendingSystemMessages()[0];
  EXPECT_EQ(r.userID, 20002);
  EXPECT_EQ(r.type, SysMsgAuthRequest);
  // The 30-character text is cut to its first 25 characters, "a" to "y".
  EXPECT_EQ(r.DataText(), thirty.left(25));
  // 25 characters at two bytes each fill bytes 0 to 49, so bytes 50 and 51 hold the terminating
  // NUL, 52 bytes in all.
  EXPECT_EQ(r.data[50], 0);
  EXPECT_EQ(r.data[51], 0);
  // The row keeps the 52 data bytes.
  const auto rows = sysRows();
  ASSERT_EQ(rows.size(), 1u);
  // A request's row stores the record's whole data buffer, `kDataSize` bytes, not just the text.
  EXPECT_EQ(rows[0].message, QByteArray(r.data.data(), SYS_MSG_RECORD::kDataSize));
}

TEST_F(ContactAuthTest, ARequestTextIsReadOnlyWithinTheBody) {
  // No NUL in the body: the text ends with it, and nothing after the body is read.
  QByteArray buffer =
      requestBody(20002, QString::fromUtf8("你好"), false) + QByteArray("x\0y\0", 4);
  // The frame's length leaves out the 4 bytes appended after the body. The expected text comes out
  // as exactly "你好", which shows nothing past the given length was read.
  const FrameView f{FrameAuthRequest, buffer.constData(), static_cast<int>(buffer.size()) - 4};
  // The handler is called directly so the frame can be shorter than its buffer; `send` would cover
  // the whole array.
  auth.AuthRequest(f);
  // An odd last byte is no character.
  send(FrameAuthRequest, requestBody(20003, "ab", false) + QByteArray(1, 'c'));
  // 3 bytes cannot hold the 4-byte number, so no message is filed. That is why 2 messages are
  // pending and not 3.
  send(FrameAuthRequest, QByteArray("\x01\x02\x03", 3));  // no room for the requester
  ASSERT_EQ(PendingSystemMessages().size(), 2u);
  EXPECT_EQ(PendingSystemMessages()[0]->DataText(), QString::fromUtf8("你好"));
  EXPECT_EQ(PendingSystemMessages()[1]->DataText(), QStringLiteral("ab"));
}

TEST_F(ContactAuthTest, EachFrameFilesItsTypeWithItsRowAndTheSound) {
  // A refusal files one row per whole 32-bit number. The 2 trailing bytes are too short for a
  // third number and file nothing.
  send(FrameAuthRefused, Int32s({20002, 20003}) + QByteArray(2, '\x05'));
  send(FrameUserNotice, Int32s({20004}));
  // The acceptance's first byte is the add flag; 0 files the message but adds nobody.
  send(FrameAuthAccepted, QByteArray(1, '\0') + Int32s({20005}));  // without the add flag
  send(FrameAuthRequest, requestBody(20006, "hi"));
  ASSERT_EQ(PendingSystemMessages().size(), 5u);
  // The expected request row is taken from the filed record itself, because a request's row keeps
  // all 52 data bytes.
  const QByteArray requestData(PendingSystemMessages().back()->data.data(),
                               SYS_MSG_RECORD::kDataSize);
  // Every row is addressed to the own account. Only the request row carries a message; refusals,
  // notices and acceptances store an empty one.
  const std::vector<SysRow> expected = {{kOwn, 20002, SysMsgAuthRefused, {}},
                                        {kOwn, 20003, SysMsgAuthRefused, {}},
                                        {kOwn, 20004, SysMsgUserNotice, {}},
                                        {kOwn, 20005, SysMsgAuthAccepted, {}},
                                        {kOwn, 20006, SysMsgAuthRequest, requestData}};
  EXPECT_EQ(sysRows(), expected);
  // One system sound per filed message: five frames, five sounds.
  EXPECT_EQ(sound.played, QStringList(5, FrameSoundFile("system.wav")));
  // Only an acceptance with the add flag adds a friend.
  EXPECT_EQ(model.Count(ContactGroup::Friends), 0);

  // With `noSound` set, the message is still filed (6 pending) but no sound is added (still 5).
  CurrentOptions.noSound = true;
  send(FrameUserNotice, Int32s({20007}));
  EXPECT_EQ(sound.played.size(), 5);
  EXPECT_EQ(PendingSystemMessages().size(), 6u);
}

TEST_F(ContactAuthTest, TheServersOwnMessagesKeepTheirStreamOrAddressInTheRow) {
  const QByteArray stream("\x78\xda\x01\x02\x03", 5);
  auto broadcast = std::make_unique<SYS_MSG_RECORD>();
  broadcast->userID = kServerAccount;
  broadcast->type = SysMsgBroadcast;
  broadcast->broadcast = SYS_MSG_RECORD::BroadcastBlock(stream);
  AddSystemMessage(std::move(broadcast));
  auto elsewhere = std::make_unique<SYS_MSG_RECORD>();
  elsewhere->userID = kServerAccount;
  elsewhere->type = SysMsgLoggedInElsewhere;
  elsewhere->SetDataText("192.168.1.20");
  AddSystemMessage(std::move(elsewhere));
  // The address row holds only its UTF-16LE text plus a two-byte NUL: 12 characters give 26 bytes.
  // The broadcast row holds its stream exactly as given.
  const std::vector<SysRow> expected = {{kOwn, kServerAccount, SysMsgBroadcast, stream},
                                        {kOwn, kServerAccount, SysMsgLoggedInElsewhere,
                                         util::toUtf16Le("192.168.1.20") + QByteArray(2, '\0')}};
  EXPECT_EQ(sysRows(), expected);
  EXPECT_EQ(sound.played.size(), 2);
  // `AddSystemMessage` stamps the record with a positive arrival value.
  EXPECT_GT(PendingSystemMessages().back()->arrival, 0);
}

TEST_F(ContactAuthTest, AnAcceptanceWithTheAddFlagAddsTheFriendsThatAreNotYetThere) {
  // 20002 is already a friend both in the table and in the model, so the acceptance must not add
  // it twice.
  addRow(ContactGroup::Friends, kOwn, 20002);
  place(ContactGroup::Friends, 20002);
  send(FrameAuthAccepted, QByteArray(1, '\1') + Int32s({20002, 20003, 20004}));
  EXPECT_EQ(PendingSystemMessages().size(), 3u);
  // Three friends, not four: 20002 is not duplicated.
  EXPECT_EQ(model.Count(ContactGroup::Friends), 3);
  EXPECT_EQ(rows(ContactGroup::Friends, kOwn), (std::vector<std::int32_t>{20002, 20003, 20004}));
  EXPECT_EQ(userInt(kOwn, "FriendStamp"), 7);  // 5, one bump per friend added
  const Contact& added = model.Find(ContactGroup::Friends, 20003)->contact;
  // A friend added without a profile takes its number as its caption and asks for its record.
  EXPECT_EQ(added.caption, QStringLiteral("20003"));
  EXPECT_TRUE(added.asksRecord);
  // Sorting is switched off on header 0 exactly once for the whole batch of three numbers.
  EXPECT_EQ(view.events.count("autoSortOff 0"), 1);
}

// Stamps wrap after 249. `FriendStamp` goes 249 to 0 on one added friend; `BlackStamp` goes 248 to
// 249 to 0 over the two blacklist frames.
TEST_F(ContactAuthTest, AStampOf249AdvancesTo0) {
  db::Table& u = db->DBISAMTable1;
  ASSERT_TRUE(u.Locate({"ID"}, {kOwn}));
  u.Edit();
  u.FieldByName("FriendStamp").SetAsInteger(249);
  u.FieldByName("BlackStamp").SetAsInteger(248);
  ASSERT_TRUE(u.Post());
  // The in-memory copy is set to 249 so the last check can show the frames advance only the
  // table's stamp, not `LoginAccount.FriendStamp`.
  LoginAccount.FriendStamp = 249;
  send(FrameAuthAccepted, QByteArray(1, '\1') + Int32s({20003}));
  send(FrameToBlackList, Int32s({40001}));
  send(FrameToBlackList, Int32s({40002}));
  EXPECT_EQ(userInt(kOwn, "FriendStamp"), 0);
  EXPECT_EQ(userInt(kOwn, "BlackStamp"), 0);
  EXPECT_EQ(LoginAccount.FriendStamp, 249);
}

}  // namespace contactauth_test
