// The contact frames that change the groups as a whole or a contact's record and presence:
// the full lists, presence, records, profiles, and the groups built from the tables.
#include "client/contacts/contactframes.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "client/frames/framesounds.h"
#include "client/session/accountoptions.h"
#include "client/store/appstate.h"
#include "contactfixture.h"
#include "platform/util/bytes.h"

namespace contactframes_test {

using Group = ContactGroup;

// Reuses the whole fixture; members() gives a group's numbers as a set, so checks ignore button
// order.
class ContactFramesTest : public ContactTablesFixture {
 protected:
  std::set<std::int32_t> members(Group g) const {
    std::set<std::int32_t> out;
    for (const auto& [n, e] : model.Entries(g)) out.insert(n);
    return out;
  }
};

struct ListCase {
  std::uint8_t code;
  Group group;
  const char* stampField;
  // A member pointer lets one loop check either stamp of LoginAccount through LoginAccount.*stamp.
  std::uint8_t AccountRecord::*stamp;
};
// Both full-list frames share a layout, so every list test runs once per entry.
const ListCase kLists[] = {
    {FrameFriendList, Group::Friends, "FriendStamp", &AccountRecord::FriendStamp},
    {FrameBlackList, Group::BlackList, "BlackStamp", &AccountRecord::BlackStamp}};

TEST_F(ContactFramesTest, AnEmptyListDeletesTheAccountsRowsAndButtonsAndKeepsTheStamp) {
  for (const ListCase& c : kLists) {
    for (std::int32_t n : {20001, 20002}) {
      addRow(c.group, kOwn, n);
      addRow(c.group, kOther, n);
      // Only 20001 gets two queued messages; in the black-list pass the queue is set, but no
      // header count or flashing.
      place(c.group, n, n == 20001 ? 2 : 0);
    }
    // One byte only: the new stamp, 9, followed by no numbers.
    send(c.code, QByteArray(1, '\x09'));
    EXPECT_EQ(model.Count(c.group), 0);
    EXPECT_TRUE(rows(c.group, kOwn).empty());
    EXPECT_EQ(rows(c.group, kOther), (std::vector<std::int32_t>{20001, 20002}));
    EXPECT_EQ(userInt(kOwn, c.stampField), 9);
    EXPECT_EQ(LoginAccount.*c.stamp, 9);
  }
  // The friend with unread messages is gone from everything: nothing flashes, the header
  // counts nothing, its messages are dropped.
  EXPECT_TRUE(model.Flashing().empty());
  EXPECT_EQ(model.UnreadCount(Group::Friends), 0);
  std::vector<std::int32_t> dropped = queue.dropped;
  std::sort(dropped.begin(), dropped.end());
  // Each number is dropped once per pass, and the loop runs for both lists, hence each appears
  // twice.
  EXPECT_EQ(dropped, (std::vector<std::int32_t>{20001, 20001, 20002, 20002}));
  EXPECT_EQ(queue.QueuedCount(20001), 0);
}

// Own rows are rewritten to match the list, while kOther's rows of the same number are kept.
TEST_F(ContactFramesTest, AListAddsEachNumberOnceAndKeepsWhatIsShownOfTheOthers) {
  for (const ListCase& c : kLists) {
    addRow(c.group, kOwn, 20001, RecordOf(20001, QString::fromUtf8("老朋友"), 3));
    place(c.group, 20001, 0, 3);
    addRow(c.group, kOwn, 20009);  // no longer listed
    addRow(c.group, kOther, 20009);
    // Stamp byte 4, four numbers with 20005 twice, then three bytes that do not make a whole
    // number and are ignored.
    send(c.code,
         QByteArray(1, '\x04') + Int32s({20005, 20006, 20005, 20001}) + QByteArray(3, '\x7f'));
    EXPECT_EQ(members(c.group), (std::set<std::int32_t>{20001, 20005, 20006}));
    EXPECT_EQ(rows(c.group, kOwn), (std::vector<std::int32_t>{20001, 20005, 20006}));
    EXPECT_EQ(rows(c.group, kOther), std::vector<std::int32_t>{20009});
    // An entry already shown keeps its caption from place, not the record stored in its row.
    EXPECT_EQ(model.Find(c.group, 20001)->contact.caption, QStringLiteral("c20001"));
    EXPECT_EQ(rowRecord(c.group, kOwn, 20001),
              RecordOf(20001, QString::fromUtf8("老朋友"), 3).bytes());
    const Contact& listed = model.Find(c.group, 20005)->contact;
    EXPECT_EQ(listed.caption, QStringLiteral("20005"));
    EXPECT_TRUE(listed.asksRecord);
    EXPECT_FALSE(listed.online);
    EXPECT_EQ(listed.list, PortraitList::Offline);
    EXPECT_EQ(userInt(kOwn, c.stampField), 4);
  }
  // The other stamp of each list is not the list's to change.
  EXPECT_EQ(userInt(kOwn, "InfoStamp"), 3);
}

TEST_F(ContactFramesTest, PresenceFramesChangeOnlyFriends) {
  place(Group::Friends, 20001);
  place(Group::Friends, 20002);
  place(Group::Strangers, 30001);
  place(Group::BlackList, 40001);
  const auto strangerBefore = model.Find(Group::Strangers, 30001)->contact;
  const auto blackBefore = model.Find(Group::BlackList, 40001)->contact;
  const int orderedBefore = view.ordered;

  // Only 20001 is a friend; the stranger, black-listed and unknown numbers are ignored.
  send(FrameOnline, Int32s({20001, 30001, 40001, 99999}));
  send(FrameAway, Int32s({20002}) + QByteArray(3, '\x01'));  // a partial number is not read
  EXPECT_TRUE(model.Find(Group::Friends, 20001)->contact.online);
  EXPECT_EQ(model.Find(Group::Friends, 20001)->contact.list, PortraitList::Online);
  EXPECT_TRUE(model.Find(Group::Friends, 20002)->contact.online);
  EXPECT_EQ(model.Find(Group::Friends, 20002)->contact.list, PortraitList::Away);
  EXPECT_EQ(model.Find(Group::Strangers, 30001)->contact, strangerBefore);
  EXPECT_EQ(model.Find(Group::BlackList, 40001)->contact, blackBefore);
  // Both friends and strangers are sorted again after each frame.
  EXPECT_EQ(view.ordered - orderedBefore, 4);
  EXPECT_TRUE(sound.played.isEmpty());

  send(FrameOffline, Int32s({20001}));
  EXPECT_FALSE(model.Find(Group::Friends, 20001)->contact.online);
  EXPECT_EQ(model.Find(Group::Friends, 20001)->contact.list, PortraitList::Offline);
  // Once 20001 is offline, the online 20002 sorts ahead of it.
  EXPECT_EQ(model.Order(Group::Friends), (std::vector<std::int32_t>{20002, 20001}));

  // A contact coming online plays its sound, unless the account has sounds off.
  send(FrameOnlineAlert, Int32s({20001}));
  EXPECT_TRUE(model.Find(Group::Friends, 20001)->contact.online);
  EXPECT_EQ(sound.played, QStringList{FrameSoundFile("global.wav")});
  // The sound file resolves under the program folder set in SetUp.
  EXPECT_EQ(sound.played[0], dir.path() + "/sound/global.wav");
  CurrentOptions.noSound = true;
  send(FrameOnlineAlert, Int32s({20002}));
  // With noSound set, the second alert adds no sound, so the count stays 1.
  EXPECT_EQ(sound.played.size(), 1);
}

TEST_F(ContactFramesTest, MarkingAllOfflineTakesFriendsAndStrangersOffline) {
  place(Group::Friends, 20001);
  place(Group::BlackList, 40001);
  send(FrameOnline, Int32s({20001}));
  // This frame makes 30001 a stranger shown online, so MarkAllOffline has a stranger to clear.
  send(FrameToStrangers, Int32s({30001}));  // a stranger shows online
  ASSERT_TRUE(model.Find(Group::Strangers, 30001)->contact.online);
  loader.MarkAllOffline();
  for (Group g : {Group::Friends, Group::Strangers})
    for (const auto& [n, e] : model.Entries(g)) {
      EXPECT_FALSE(e.contact.online) << n;
      EXPECT_EQ(e.contact.list, PortraitList::Offline) << n;
    }
}

// A record whose stream is 200 bytes long: its length byte has the top bit set. Random text
// (the same each run) in the description and the e-mail address, of lengths searched until
// the stream has that size.
std::optional<UserRecord> LongRecord(std::int32_t number) {
  // The generator is reseeded with 7 on every try, so each attempt and each run builds the same
  // text. Letters grow before units; the first pack of exactly 200 bytes wins, and nullopt makes
  // the test's assertion fail.
  for (int units = 60; units < 80; ++units)
    for (int letters = 0; letters < 31; ++letters) {
      QRandomGenerator rng(7);
      UserRecord r = RecordOf(number, QString::fromUtf8("长"), 8);
      QString text, mail;
      for (int i = 0; i < units; ++i) text += QChar(0x4E00 + static_cast<int>(rng.bounded(2000)));
      for (int i = 0; i < letters; ++i) mail += QChar('a' + static_cast<int>(rng.bounded(26)));
      r.setDescription(text);
      r.setEmail(mail);
      if (r.Pack().size() == 200) return r;
    }
  return std::nullopt;
}

// The size goes through uint8_t, so a 200-byte stream gets a length byte with its top bit set.
QByteArray Entry(const QByteArray& stream) {
  return QByteArray(1, static_cast<char>(static_cast<std::uint8_t>(stream.size()))) + stream;
}

TEST_F(ContactFramesTest, RecordsUpdateFriendsAndBlackListedUsersAndSkipBrokenEntries) {
  addRow(Group::Friends, kOwn, 20001);
  place(Group::Friends, 20001);
  addRow(Group::Friends, kOwn, 20002);
  place(Group::Friends, 20002);
  addRow(Group::BlackList, kOwn, 40001);
  place(Group::BlackList, 40001);
  place(Group::Strangers, 30001);
  const Contact stranger = model.Find(Group::Strangers, 30001)->contact;
  const Contact friendBefore = model.Find(Group::Friends, 20001)->contact;

  // Nine bytes short, but its length byte states the shortened size, so the reader can step over
  // it to the next entry.
  const QByteArray broken = PackedRecordOf(20002, "broken").chopped(9);
  const std::optional<UserRecord> longRecord = LongRecord(20002);
  ASSERT_TRUE(longRecord);
  const QByteArray longStream = longRecord->Pack();
  const QByteArray body = Entry(PackedRecordOf(20001, QString::fromUtf8("甲"), 5)) + Entry(broken) +
                          Entry(longStream) +
                          Entry(PackedRecordOf(40001, QString::fromUtf8("乙"), 6)) +
                          Entry(PackedRecordOf(30001, "stranger", 2)) + QByteArray(1, '\x50') +
                          QByteArray(10, 'x');  // runs past the body
  send(FrameUserInfo, body);

  const Contact& first = model.Find(Group::Friends, 20001)->contact;
  EXPECT_EQ(first.caption, QString::fromUtf8("甲"));
  EXPECT_EQ(first.imageIndex, 5);
  // Presence and profile flag are not a record's to change.
  EXPECT_EQ(first.online, friendBefore.online);
  EXPECT_EQ(first.hasProfile, friendBefore.hasProfile);
  EXPECT_EQ(rowRecord(Group::Friends, kOwn, 20001),
            RecordOf(20001, QString::fromUtf8("甲"), 5).bytes());
  // The broken entry is skipped and the long one after it read whole.
  EXPECT_EQ(model.Find(Group::Friends, 20002)->contact.caption, QString::fromUtf8("长"));
  EXPECT_EQ(rowRecord(Group::Friends, kOwn, 20002), longRecord->bytes());
  EXPECT_EQ(model.Find(Group::BlackList, 40001)->contact.caption, QString::fromUtf8("乙"));
  EXPECT_EQ(rowRecord(Group::BlackList, kOwn, 40001),
            RecordOf(40001, QString::fromUtf8("乙"), 6).bytes());
  // A stranger is neither updated nor given a row by a record frame.
  EXPECT_EQ(model.Find(Group::Strangers, 30001)->contact, stranger);
  EXPECT_TRUE(rows(Group::Strangers, kOwn).empty());
}

TEST_F(ContactFramesTest, AProfileFillsTheViewerAndTheFirstGroupThatHoldsTheNumber) {
  // In no group: the viewer still shows it, under the frame's number.
  send(FrameProfile, Int32s({50005}) + PackedRecordOf(777, QString::fromUtf8("路人")));
  EXPECT_EQ(windows.calls, QStringList{QString::fromUtf8("profile 50005 50005 路人")});
  EXPECT_EQ(ReceivedProfile().userID(), 50005);

  addRow(Group::BlackList, kOwn, 40001);
  place(Group::BlackList, 40001);
  // The same number in two groups: only the black-list entry and its row take the record.
  place(Group::Strangers, 40001);
  send(FrameProfile, Int32s({40001}) + PackedRecordOf(40001, QString::fromUtf8("黑"), 11));
  EXPECT_EQ(model.Find(Group::BlackList, 40001)->contact.caption, QString::fromUtf8("黑"));
  EXPECT_EQ(model.Find(Group::BlackList, 40001)->contact.imageIndex, 11);
  EXPECT_EQ(model.Find(Group::Strangers, 40001)->contact.caption, QStringLiteral("c40001"));
  EXPECT_EQ(rowRecord(Group::BlackList, kOwn, 40001),
            RecordOf(40001, QString::fromUtf8("黑"), 11).bytes());

  // A stream that does not inflate whole shows nothing and changes nothing.
  UserRecord withMail = RecordOf(40001, "mail");
  withMail.setEmail("someone@example.org");
  const UserRecord shown = ReceivedProfile();
  // Thirty bytes of the packed record will not inflate, so no profile is shown and nothing is
  // stored.
  send(FrameProfile, Int32s({40001}) + withMail.Pack().left(30));
  EXPECT_EQ(ReceivedProfile(), shown);
  EXPECT_EQ(windows.calls.size(), 2);
  EXPECT_EQ(model.Find(Group::BlackList, 40001)->contact.caption, QString::fromUtf8("黑"));
  // Three bytes cannot even hold the number, so the frame is ignored.
  send(FrameProfile, QByteArray("\x01\x02\x03", 3));
  EXPECT_EQ(windows.calls.size(), 2);
}

TEST_F(ContactFramesTest, LoadingBuildsFriendsAndBlackListFromTheAccountsRows) {
  addRow(Group::Friends, kOwn, 20001, RecordOf(20001, QString::fromUtf8("甲"), 5));
  addRow(Group::Friends, kOwn, 20002);
  addRow(Group::Friends, kOwn, 20003);
  addRow(Group::BlackList, kOwn, 40001);
  addRow(Group::Friends, kOther, 20009);
  addRow(Group::Strangers, kOwn, 30001);
  {
    // smallButton set on the own user row is what produces the "smallButtons" event on load.
    db::Table& u = db->DBISAMTable1;
    ASSERT_TRUE(u.Locate({"ID"}, {kOwn}));
    u.Edit();
    u.FieldByName("smallButton").SetAsBoolean(true);
    ASSERT_TRUE(u.Post());
  }
  // A contact already shown stays as it is.
  Contact shown = ContactModel::NumberContact(20003);
  shown.caption = "shown";
  // 20003 is added before loading, yet the load leaves its caption alone and expects it last in
  // the order.
  model.Add(Group::Friends, shown);
  loader.Load();

  EXPECT_EQ(view.events.mid(0, 4),
            (QStringList{"smallButtons", "open 0", "autoSortOff 0", "autoSortOff 2"}));
  const Contact& a = model.Find(Group::Friends, 20001)->contact;
  EXPECT_EQ(a.caption, QString::fromUtf8("甲"));
  EXPECT_EQ(a.imageIndex, 5);
  EXPECT_TRUE(a.hasProfile);
  EXPECT_FALSE(a.asksRecord);
  EXPECT_FALSE(a.online);
  const Contact& b = model.Find(Group::Friends, 20002)->contact;
  EXPECT_EQ(b.caption, QStringLiteral("20002"));
  EXPECT_FALSE(b.hasProfile);
  EXPECT_TRUE(b.asksRecord);
  EXPECT_EQ(model.Find(Group::Friends, 20003)->contact.caption, QStringLiteral("shown"));
  EXPECT_EQ(model.Order(Group::Friends), (std::vector<std::int32_t>{20001, 20002, 20003}));
  EXPECT_TRUE(model.Contains(Group::BlackList, 40001));
  // A stranger row in the table does not put that contact in the strangers group on load.
  EXPECT_EQ(model.Count(Group::Strangers), 0);
  EXPECT_FALSE(model.Contains(Group::Friends, 20009));
}

TEST_F(ContactFramesTest, LoadingAnotherAccountEmptiesTheGroupsFirst) {
  addRow(Group::Friends, kOwn, 20001);
  loader.Load();
  place(Group::Strangers, 30001, 1);
  addUserRow(kOther);
  addRow(Group::Friends, kOther, 20009);
  // Switching the logged-in number makes the next Load empty every group, the flashing set and the
  // header counts before it reads kOther's rows.
  LoginAccount.record.profile().setUserID(kOther);
  loader.Load();
  EXPECT_EQ(model.Order(Group::Friends), std::vector<std::int32_t>{20009});
  EXPECT_EQ(model.Count(Group::Strangers), 0);
  EXPECT_TRUE(model.Flashing().empty());
  EXPECT_EQ(model.UnreadCount(Group::Strangers), 0);
  // The same account again keeps what it has.
  place(Group::Strangers, 30002);
  // Loading again for the same account keeps 30002, which has no row at all.
  loader.Load();
  EXPECT_TRUE(model.Contains(Group::Strangers, 30002));
}

}  // namespace contactframes_test
