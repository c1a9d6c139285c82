// Numbers in contact and authorisation frames: only numbers an account can have reach a group,
// a table or a system message; a number listed many times is taken once; and no number ever
// stands in two groups, whatever the frames say and in whatever order they come.
#include <gtest/gtest.h>

#include <climits>
#include <random>

#include "client/frames/systemmessages.h"
#include "client/session/session.h"
#include "contactfixture.h"
#include "platform/util/bytes.h"

namespace contactnumbers_test {

// Numbers no account can have, as a hostile or broken server may send them.
constexpr std::int32_t kBadNumbers[] = {0, -1, -5, 1000000000, INT_MIN, INT_MAX};

QByteArray One(std::int32_t n) {
  return Int32s({n});
}

QByteArray UserInfoEntry(std::int32_t n) {
  const QByteArray stream = PackedRecordOf(n, QStringLiteral("u%1").arg(n));
  return QByteArray(1, static_cast<char>(stream.size())) + stream;
}

QByteArray RequestBody(std::int32_t n) {
  util::ByteWriter w;
  w.i32(n).utf16z(QStringLiteral("hi"));
  return w.take();
}

// Every frame that carries user numbers, as a body made of one number.
struct NumberFrame {
  const char* name;
  std::uint8_t code;
  QByteArray (*body)(std::int32_t);
};

const NumberFrame kFrames[] = {
    {"online alert", FrameOnlineAlert, One},
    {"online", FrameOnline, One},
    {"away", FrameAway, One},
    {"offline", FrameOffline, One},
    {"friend list", FrameFriendList, [](std::int32_t n) { return QByteArray(1, 9) + One(n); }},
    {"black list", FrameBlackList, [](std::int32_t n) { return QByteArray(1, 9) + One(n); }},
    {"auth request", FrameAuthRequest, RequestBody},
    {"auth refused", FrameAuthRefused, One},
    {"user notice", FrameUserNotice, One},
    {"auth accepted", FrameAuthAccepted, [](std::int32_t n) { return QByteArray(1, 0) + One(n); }},
    {"auth accepted, add", FrameAuthAccepted,
     [](std::int32_t n) { return QByteArray(1, 1) + One(n); }},
    {"add friend", FrameAddFriend,
     [](std::int32_t n) { return AddReplyBody(0, n, 1, PackedRecordOf(n, "f")); }},
    {"add friend, asks", FrameAddFriend, [](std::int32_t n) { return AddReplyBody(1, n, 1, {}); }},
    {"auth answer, yes", FrameAuthAnswer,
     [](std::int32_t n) { return AddReplyBody(0, n, 1, PackedRecordOf(n, "f")); }},
    {"auth answer, no", FrameAuthAnswer, [](std::int32_t n) { return AddReplyBody(1, n, 1, {}); }},
    {"to strangers", FrameToStrangers, One},
    {"to black list", FrameToBlackList, One},
    {"friend removed", FrameFriendRemoved, One},
    {"user info", FrameUserInfo, UserInfoEntry},
    {"profile", FrameProfile,
     [](std::int32_t n) { return One(n) + PackedRecordOf(n, QStringLiteral("p")); }},
};

class ContactNumbersTest : public ContactTablesFixture {
 protected:
  std::vector<std::int32_t> sysRowNumbers() {
    std::vector<std::int32_t> out;
    db::Table t(&db->DBISAMSession1, "sysMsg");
    if (!t.Open()) return out;
    for (t.First(); !t.Eof(); t.Next()) out.push_back(t.FieldByName("ID").AsInteger());
    return out;
  }
  std::vector<std::int32_t> groupNumbers(ContactGroup g) {
    std::vector<std::int32_t> out;
    for (const auto& [n, e] : model.Entries(g)) out.push_back(n);
    return out;  // ascending, as the map keeps them
  }

  // What must hold after every frame; `step` names the frame in the failure.
  void expectSound(const std::string& step) {
    std::map<std::int32_t, int> groupsOf;
    for (ContactGroup g : ContactModel::kAllGroups)
      for (const auto& [n, e] : model.Entries(g)) {
        EXPECT_TRUE(IsUserNumber(n)) << step << ": " << n << " in group " << int(g);
        ++groupsOf[n];
      }
    for (const auto& [n, count] : groupsOf) EXPECT_EQ(count, 1) << step << ": " << n;
    // The friend and black-list tables mirror their groups.
    EXPECT_EQ(rows(ContactGroup::Friends, kOwn), groupNumbers(ContactGroup::Friends)) << step;
    EXPECT_EQ(rows(ContactGroup::BlackList, kOwn), groupNumbers(ContactGroup::BlackList)) << step;
    for (std::int32_t n : rows(ContactGroup::Strangers, kOwn))
      EXPECT_TRUE(IsUserNumber(n)) << step << ": stranger row " << n;
    for (const auto& r : PendingSystemMessages())
      EXPECT_TRUE(IsUserNumber(r->userID)) << step << ": system message of " << r->userID;
    for (std::int32_t n : sysRowNumbers())
      EXPECT_TRUE(IsUserNumber(n)) << step << ": system message row of " << n;
    EXPECT_EQ(view.errors, QStringList()) << step;
  }
};

TEST_F(ContactNumbersTest, NoFrameTakesANumberNoAccountCanHave) {
  for (const NumberFrame& f : kFrames)
    for (std::int32_t bad : kBadNumbers) {
      // A friend and a black-listed contact each time, so that a move has something to take
      // (a full list of bad numbers alone is an empty list and empties its group).
      for (auto [g, n] :
           {std::pair{ContactGroup::Friends, 20002}, std::pair{ContactGroup::BlackList, 20003}})
        if (!model.GroupOf(n)) {
          place(g, n);
          addRow(g, kOwn, n);
        }
      send(f.code, f.body(bad));
      expectSound(std::string(f.name) + " " + std::to_string(bad));
      EXPECT_TRUE(groupNumbers(ContactGroup::Strangers).empty()) << f.name;
    }
  EXPECT_TRUE(PendingSystemMessages().empty());
  EXPECT_TRUE(sysRowNumbers().empty());
  EXPECT_TRUE(windows.calls.isEmpty()) << windows.calls.join(", ").toStdString();
}

TEST_F(ContactNumbersTest, ABodyOfZerosFilesNothing) {
  // Thousands of zero numbers in one frame once became as many system messages.
  const QByteArray zeros(11996, '\0');
  for (std::uint8_t code : {FrameAuthRefused, FrameUserNotice, FrameAuthAccepted, FrameOnline,
                            FrameFriendList, FrameBlackList})
    send(code, zeros);
  expectSound("zeros");
  EXPECT_TRUE(PendingSystemMessages().empty());
  EXPECT_TRUE(sysRowNumbers().empty());
  for (ContactGroup g : ContactModel::kAllGroups) EXPECT_TRUE(groupNumbers(g).empty());
}

TEST_F(ContactNumbersTest, ANumberListedManyTimesIsTakenOnce) {
  struct Case {
    const char* name;
    std::uint8_t code;
    QByteArray body;
    int systemMessages;
    std::vector<std::int32_t> friends;
    std::vector<std::int32_t> black;
  };
  const QByteArray thrice = Int32s({20005, 20005, -1, 20005, 20006});
  const Case cases[] = {
      {"refused", FrameAuthRefused, thrice, 2, {}, {}},
      {"notice", FrameUserNotice, thrice, 2, {}, {}},
      {"accepted", FrameAuthAccepted, QByteArray(1, 0) + thrice, 2, {}, {}},
      {"accepted, add", FrameAuthAccepted, QByteArray(1, 1) + thrice, 2, {20005, 20006}, {}},
      {"friend list", FrameFriendList, QByteArray(1, 3) + thrice, 0, {20005, 20006}, {}},
      {"black list", FrameBlackList, QByteArray(1, 4) + thrice, 0, {}, {20005, 20006}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PendingSystemMessages().clear();
    for (ContactGroup g : ContactModel::kAllGroups)
      for (std::int32_t n : groupNumbers(g)) {
        model.Remove(g, n, QueuedMessages::Drop);
        store.Delete(g, kOwn, n);
      }
    send(c.code, c.body);
    EXPECT_EQ(static_cast<int>(PendingSystemMessages().size()), c.systemMessages);
    EXPECT_EQ(groupNumbers(ContactGroup::Friends), c.friends);
    EXPECT_EQ(groupNumbers(ContactGroup::BlackList), c.black);
    expectSound(c.name);
  }
}

TEST_F(ContactNumbersTest, AFrameThatNamesAContactOfAnotherGroupMovesIt) {
  struct Case {
    const char* name;
    ContactGroup from;
    int queued;
    std::uint8_t code;
    QByteArray body;
    ContactGroup to;
    int unreadAfter;  // on the target's header
  };
  const Case cases[] = {
      {"friend list takes a black-listed one", ContactGroup::BlackList, 0, FrameFriendList,
       QByteArray(1, 3) + One(20007), ContactGroup::Friends, 0},
      {"friend list takes a stranger with its messages", ContactGroup::Strangers, 2,
       FrameFriendList, QByteArray(1, 3) + One(20007), ContactGroup::Friends, 2},
      {"black list takes a friend", ContactGroup::Friends, 1, FrameBlackList,
       QByteArray(1, 3) + One(20007), ContactGroup::BlackList, 0},
      {"an accepted authorisation takes a black-listed one", ContactGroup::BlackList, 0,
       FrameAuthAccepted, QByteArray(1, 1) + One(20007), ContactGroup::Friends, 0},
      {"an accepted authorisation takes a stranger", ContactGroup::Strangers, 3, FrameAuthAccepted,
       QByteArray(1, 1) + One(20007), ContactGroup::Friends, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (ContactGroup g : ContactModel::kAllGroups)
      for (std::int32_t n : groupNumbers(g)) {
        model.Remove(g, n, QueuedMessages::Drop);
        store.Delete(g, kOwn, n);
      }
    place(c.from, 20007, c.queued);
    if (c.from != ContactGroup::Strangers) addRow(c.from, kOwn, 20007);
    send(c.code, c.body);
    EXPECT_TRUE(model.Contains(c.to, 20007));
    EXPECT_EQ(model.UnreadCount(c.to), c.unreadAfter);
    expectSound(c.name);
  }
}

TEST_F(ContactNumbersTest, TablesOfBothListsLoadEachNumberOnce) {
  // Rows written before the numbers were checked: a bad number, and one number in both lists.
  addRow(ContactGroup::Friends, kOwn, 20008);
  addRow(ContactGroup::BlackList, kOwn, 20008);
  addRow(ContactGroup::Friends, kOwn, 0);
  addRow(ContactGroup::BlackList, kOwn, -7);
  place(ContactGroup::Strangers, 20009, 2);
  addRow(ContactGroup::Friends, kOwn, 20009);
  loader.Load();
  EXPECT_EQ(groupNumbers(ContactGroup::Friends), (std::vector<std::int32_t>{20008, 20009}));
  EXPECT_TRUE(groupNumbers(ContactGroup::BlackList).empty());
  EXPECT_TRUE(groupNumbers(ContactGroup::Strangers).empty());
  EXPECT_EQ(model.UnreadCount(ContactGroup::Friends), 2);
  EXPECT_EQ(model.UnreadCount(ContactGroup::Strangers), 0);
}

TEST_F(ContactNumbersTest, AnyOrderOfFramesKeepsEveryNumberInOneGroup) {
  // A bounded random walk over every frame kind and a small set of numbers, bad ones among
  // them; the seed is fixed, so a failure repeats.
  const std::int32_t pool[] = {20001, 20002, 20003, 20004, 0, -1, 1000000000};
  std::mt19937 rng(33);
  auto pick = [&] { return pool[rng() % std::size(pool)]; };
  for (int step = 0; step < 300; ++step) {
    const NumberFrame& f = kFrames[rng() % std::size(kFrames)];
    QByteArray body = f.body(pick());
    // Lists of several numbers, repeats included, for the frames that carry lists.
    if (f.code == FrameFriendList || f.code == FrameBlackList || f.code == FrameAuthAccepted)
      for (int extra = static_cast<int>(rng() % 4); extra > 0; --extra) body += One(pick());
    send(f.code, body);
    expectSound(std::to_string(step) + " " + f.name);
    if (HasFailure()) return;
  }
}

}  // namespace contactnumbers_test
