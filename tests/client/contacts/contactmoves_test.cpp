// The moves between the groups, as one table: each frame that moves a contact, from each
// place the contact may start, with and without queued messages.
#include <gtest/gtest.h>

#include "client/frames/systemmessages.h"
#include "contactfixture.h"

namespace contactmoves_test {

constexpr std::int32_t kContact = 20002;
constexpr int kQueued = 2;

enum class Start { Friends, Strangers, BlackList, Nowhere };
enum class Frame { FriendRemoved, ToStrangers, ToBlackList, AddFriend, AuthAnswer, AuthAccepted };

// Which groups hold the contact, as bits: 1 friends, 2 strangers, 4 black list.
constexpr int F = 1, S = 2, B = 4;

struct Outcome {
  int groups;        // where the contact is afterwards
  int rows;          // which of its rows exist afterwards (the same bits, for the three tables)
  int friendBump;    // how far FriendStamp advanced
  int blackBump;     // how far BlackStamp advanced
  bool dropped;      // its queued messages were dropped
  int countOn;       // the group whose header counts its queued messages afterwards (0: none)
  bool friendAdded;  // the "friend added" notice was shown
};

struct MoveCase {
  Frame frame;
  Start start;
  Outcome out;
};

// The expected results, written out for every frame and start.
const MoveCase kCases[] = {
    {Frame::FriendRemoved, Start::Friends, {0, 0, 1, 0, true, 0, false}},
    {Frame::FriendRemoved, Start::Strangers, {S, 0, 0, 0, false, S, false}},
    {Frame::FriendRemoved, Start::BlackList, {B, B, 0, 0, false, 0, false}},
    {Frame::FriendRemoved, Start::Nowhere, {0, 0, 0, 0, false, 0, false}},

    {Frame::ToStrangers, Start::Friends, {S, S, 1, 0, false, S, false}},
    {Frame::ToStrangers, Start::Strangers, {S, 0, 0, 0, false, S, false}},
    {Frame::ToStrangers, Start::BlackList, {S, S, 0, 1, false, S, false}},
    {Frame::ToStrangers, Start::Nowhere, {S, S, 0, 0, false, S, false}},

    {Frame::ToBlackList, Start::Friends, {B, B, 1, 1, true, 0, false}},
    {Frame::ToBlackList, Start::Strangers, {B, B, 0, 1, true, 0, false}},
    {Frame::ToBlackList, Start::BlackList, {B, B, 0, 0, false, 0, false}},
    {Frame::ToBlackList, Start::Nowhere, {B, B, 0, 1, false, 0, false}},

    {Frame::AddFriend, Start::Friends, {F, F, 0, 0, false, F, false}},
    {Frame::AddFriend, Start::Strangers, {F, F, 1, 0, false, F, true}},
    {Frame::AddFriend, Start::BlackList, {F, F, 1, 1, false, F, true}},
    {Frame::AddFriend, Start::Nowhere, {F, F, 1, 0, false, F, true}},

    {Frame::AuthAnswer, Start::Friends, {F, F, 0, 0, false, F, false}},
    {Frame::AuthAnswer, Start::Strangers, {F, F, 1, 0, false, F, false}},
    {Frame::AuthAnswer, Start::BlackList, {F, F, 1, 1, false, F, false}},
    {Frame::AuthAnswer, Start::Nowhere, {F, F, 1, 0, false, F, false}},

    // An accepted authorisation adds a friend as an added friend does, without the notice: the
    // contact leaves the group it was in, so that it never stands in two.
    {Frame::AuthAccepted, Start::Friends, {F, F, 0, 0, false, F, false}},
    {Frame::AuthAccepted, Start::Strangers, {F, F, 1, 0, false, F, false}},
    {Frame::AuthAccepted, Start::BlackList, {F, F, 1, 1, false, F, false}},
    {Frame::AuthAccepted, Start::Nowhere, {F, F, 1, 0, false, F, false}},
};

const char* Name(Frame f) {
  static const char* const names[] = {"FriendRemoved", "ToStrangers", "ToBlackList",
                                      "AddFriend",     "AuthAnswer",  "AuthAccepted"};
  return names[static_cast<int>(f)];
}
const char* Name(Start s) {
  static const char* const names[] = {"Friends", "Strangers", "BlackList", "Nowhere"};
  return names[static_cast<int>(s)];
}

void PrintTo(const MoveCase& c, std::ostream* os) {
  *os << Name(c.frame) << " from " << Name(c.start);
}

int Bit(ContactGroup g) {
  return g == ContactGroup::Friends ? F : g == ContactGroup::Strangers ? S : B;
}

using Param = std::tuple<MoveCase, bool>;

class ContactMoveTable : public ContactTablesFixture, public ::testing::WithParamInterface<Param> {
 protected:
  void start(Start s, int queued) {
    switch (s) {
      case Start::Friends:
        addRow(ContactGroup::Friends, kOwn, kContact);
        return place(ContactGroup::Friends, kContact, queued, 9);
      case Start::Strangers:
        return place(ContactGroup::Strangers, kContact, queued, 9);
      case Start::BlackList:
        addRow(ContactGroup::BlackList, kOwn, kContact);
        return place(ContactGroup::BlackList, kContact, queued, 9);
      case Start::Nowhere:
        if (queued) queue.queued[kContact] = queued;
        return;
    }
  }
  void run(Frame f) {
    const QByteArray record = PackedRecordOf(kContact, QString::fromUtf8("老王"), 4);
    switch (f) {
      case Frame::FriendRemoved:
        return send(FrameFriendRemoved, Int32s({kContact}));
      case Frame::ToStrangers:
        return send(FrameToStrangers, Int32s({kContact}));
      case Frame::ToBlackList:
        return send(FrameToBlackList, Int32s({kContact}));
      case Frame::AddFriend:
        return send(FrameAddFriend, AddReplyBody(0, kContact, 1, record));
      case Frame::AuthAnswer:
        return send(FrameAuthAnswer, AddReplyBody(0, kContact, 1, record));
      case Frame::AuthAccepted:
        return send(FrameAuthAccepted, QByteArray(1, 1) + Int32s({kContact}));
    }
  }
};

TEST_P(ContactMoveTable, MovesTheContactItsRowsStampsCountsAndMessages) {
  const auto& [tc, withMessages] = GetParam();
  const int q = withMessages ? kQueued : 0;
  start(tc.start, q);
  // Another account's rows of the same contact are never touched.
  for (ContactGroup g : ContactModel::kAllGroups) addRow(g, kOther, kContact);

  run(tc.frame);

  int groups = 0, rowBits = 0;
  for (ContactGroup g : ContactModel::kAllGroups) {
    if (model.Contains(g, kContact)) groups |= Bit(g);
    if (!rows(g, kOwn).empty()) rowBits |= Bit(g);
    EXPECT_EQ(rows(g, kOther), std::vector<std::int32_t>{kContact});
  }
  EXPECT_EQ(groups, tc.out.groups);
  EXPECT_EQ(rowBits, tc.out.rows);
  EXPECT_EQ(userInt(kOwn, "FriendStamp"), 5 + tc.out.friendBump);
  EXPECT_EQ(userInt(kOwn, "BlackStamp"), 7 + tc.out.blackBump);
  // The stamps in memory are those the login reported; only the table advances.
  EXPECT_EQ(LoginAccount.FriendStamp, 0);
  EXPECT_EQ(LoginAccount.BlackStamp, 0);

  const bool dropped = withMessages && tc.out.dropped;
  EXPECT_EQ(queue.QueuedCount(kContact), dropped ? 0 : q);
  EXPECT_EQ(!queue.dropped.empty(), tc.out.dropped);
  for (ContactGroup g : {ContactGroup::Friends, ContactGroup::Strangers})
    EXPECT_EQ(model.UnreadCount(g), Bit(g) == tc.out.countOn ? q : 0) << Bit(g);
  EXPECT_EQ(model.IsFlashing(kContact), q > 0 && tc.out.countOn != 0);
  // A contact with queued messages sorts as one: the entries know of them.
  for (ContactGroup g : ContactModel::kAllGroups)
    if (const ContactEntry* e = model.Find(g, kContact)) {
      EXPECT_EQ(e->hasQueued, !dropped && q > 0);
    }

  EXPECT_EQ(notices, tc.out.friendAdded ? QList<int>{AuthFrames::kFriendAddedLine} : QList<int>{});
}

INSTANTIATE_TEST_SUITE_P(Moves, ContactMoveTable,
                         ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<Param>& info) {
                           const MoveCase& c = std::get<0>(info.param);
                           return std::string(Name(c.frame)) + "_from" + Name(c.start) +
                                  (std::get<1>(info.param) ? "_withMessages" : "");
                         });

using ContactMoveDetails = ContactTablesFixture;

TEST_F(ContactMoveDetails, AFriendMovedToTheStrangersKeepsItsPortraitAndShowsOnline) {
  addRow(ContactGroup::Friends, kOwn, kContact);
  place(ContactGroup::Friends, kContact, 0, 9);
  send(FrameToStrangers, Int32s({kContact}));
  const ContactEntry* e = model.Find(ContactGroup::Strangers, kContact);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->contact.imageIndex, 9);
  EXPECT_TRUE(e->contact.online);
  EXPECT_EQ(e->contact.list, PortraitList::Online);
  EXPECT_FALSE(e->contact.hasProfile);
  EXPECT_EQ(e->contact.caption, QString::number(kContact));

  // A contact in no group starts with the first portrait.
  send(FrameToStrangers, Int32s({20003}));
  ASSERT_TRUE(model.Find(ContactGroup::Strangers, 20003));
  EXPECT_EQ(model.Find(ContactGroup::Strangers, 20003)->contact.imageIndex, 0);
}

TEST_F(ContactMoveDetails, AnAddedFriendShowsTheFramesRecordAndPresence) {
  struct {
    std::uint8_t status;
    bool online;
    PortraitList list;
  } const cases[] = {{0, false, PortraitList::Offline},
                     {1, true, PortraitList::Online},
                     {2, false, PortraitList::Offline},
                     {3, true, PortraitList::Away},
                     {9, false, PortraitList::Offline}};  // unknown: the new button's defaults
  std::int32_t n = 20100;
  for (const auto& c : cases) {
    ++n;
    send(FrameAddFriend,
         AddReplyBody(0, n, c.status, PackedRecordOf(n, QString::fromUtf8("小红"), 7)));
    const ContactEntry* e = model.Find(ContactGroup::Friends, n);
    ASSERT_TRUE(e) << int(c.status);
    EXPECT_EQ(e->contact.caption, QString::fromUtf8("小红"));
    EXPECT_EQ(e->contact.imageIndex, 7);
    EXPECT_TRUE(e->contact.hasProfile);
    EXPECT_EQ(e->contact.online, c.online) << int(c.status);
    EXPECT_EQ(e->contact.list, c.list) << int(c.status);
    EXPECT_EQ(rowRecord(ContactGroup::Friends, kOwn, n),
              RecordOf(n, QString::fromUtf8("小红"), 7).bytes());
  }
}

TEST_F(ContactMoveDetails, AnAddReplyReadsTheWholeRestOfTheBodyAsTheRecord) {
  // The stream runs to the last byte of the body: nothing after it.
  const QByteArray stream = PackedRecordOf(20002, QString::fromUtf8("老王"), 4);
  send(FrameAddFriend, AddReplyBody(0, 20002, 1, stream));
  ASSERT_TRUE(model.Find(ContactGroup::Friends, 20002));
  EXPECT_TRUE(model.Find(ContactGroup::Friends, 20002)->contact.hasProfile);

  // A stream that does not inflate whole still adds the friend, by its number alone, and
  // stores no record.
  send(FrameAddFriend, AddReplyBody(0, 20003, 1, stream.left(stream.size() / 2)));
  const ContactEntry* e = model.Find(ContactGroup::Friends, 20003);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->contact.caption, QStringLiteral("20003"));
  EXPECT_FALSE(e->contact.hasProfile);
  EXPECT_TRUE(e->contact.asksRecord);
  EXPECT_TRUE(e->contact.online);
  EXPECT_EQ(rows(ContactGroup::Friends, kOwn), (std::vector<std::int32_t>{20002, 20003}));
  EXPECT_TRUE(rowRecord(ContactGroup::Friends, kOwn, 20003).isEmpty());
}

TEST_F(ContactMoveDetails, TheOtherAddRepliesOpenTheRequestWindowOrSayWhy) {
  send(FrameAddFriend, AddReplyBody(1, 20002, 0, {}));
  send(FrameAddFriend, AddReplyBody(2, 20003, 0, {}));
  send(FrameAddFriend, AddReplyBody(7, 20004, 0, {}));
  send(FrameAddFriend, QByteArray("\0\x22\x4e\0", 4));  // shorter than its fixed part
  EXPECT_EQ(windows.calls, QStringList{"auth 20002"});
  EXPECT_EQ(notices, QList<int>{AuthFrames::kCannotAddLine});
  for (ContactGroup g : ContactModel::kAllGroups) EXPECT_EQ(model.Count(g), 0);
}

TEST_F(ContactMoveDetails, FriendRemovedBumpsTheStampOnlyWhenARowWasDeleted) {
  // A friend shown without a row (its row went meanwhile): the button goes, the stamp stays.
  place(ContactGroup::Friends, kContact);
  send(FrameFriendRemoved, Int32s({kContact}));
  EXPECT_FALSE(model.Contains(ContactGroup::Friends, kContact));
  EXPECT_EQ(userInt(kOwn, "FriendStamp"), 5);
  // Not a friend: nothing at all, even with a row.
  addRow(ContactGroup::Friends, kOwn, 20003);
  send(FrameFriendRemoved, Int32s({20003}));
  EXPECT_EQ(rows(ContactGroup::Friends, kOwn), std::vector<std::int32_t>{20003});
  EXPECT_EQ(userInt(kOwn, "FriendStamp"), 5);
}

TEST_F(ContactMoveDetails, AuthorisationAnswersFileTheirMessageAndOnlyAcceptanceAddsAFriend) {
  send(FrameAuthAnswer, AddReplyBody(1, 20002, 0, QByteArray(1, '\0')));
  for (std::uint8_t result : {2, 3, 4, 255})
    send(FrameAuthAnswer, AddReplyBody(result, 20003, 1, {}));
  ASSERT_EQ(PendingSystemMessages().size(), 1u);
  EXPECT_EQ(PendingSystemMessages()[0]->type, SysMsgAuthRefused);
  EXPECT_EQ(PendingSystemMessages()[0]->userID, 20002);
  for (ContactGroup g : ContactModel::kAllGroups) EXPECT_EQ(model.Count(g), 0);

  send(FrameAuthAnswer, AddReplyBody(0, 20004, 1, PackedRecordOf(20004, "x")));
  ASSERT_EQ(PendingSystemMessages().size(), 2u);
  EXPECT_EQ(PendingSystemMessages()[1]->type, SysMsgAuthAccepted);
  EXPECT_TRUE(model.Contains(ContactGroup::Friends, 20004));
}

}  // namespace contactmoves_test
