// Contact frames against the stand-in server: add-friend by authorisation mode, the
// authorisation handshake online and offline, moves, records with their privacy, search.
#include <cstring>

#include "standinfixture.h"

namespace {

// Reads the body as consecutive 4-byte numbers starting at offset from, and drops any tail shorter
// than four bytes. With from = 1, a 9-byte body yields the numbers at offsets 1 and 5, and a
// 1-byte body yields an empty list. That is how these tests read an empty friend list or black
// list.
QList<std::int32_t> numbers(const QByteArray& body, int from = 0) {
  QList<std::int32_t> list;
  for (int i = from; i + 4 <= body.size(); i += 4) list.append(valueAt<std::int32_t>(body, i));
  return list;
}

// The numbers of the rows of a search reply.
QList<std::int32_t> resultRows(const QByteArray& body, QList<std::uint8_t>* flags = nullptr) {
  QList<std::int32_t> rows;
  int pos = 0;
  // A lone trailing byte fails pos + 2 <= size, so it ends the loop unread.
  while (pos + 2 <= body.size()) {
    const std::uint8_t f = static_cast<std::uint8_t>(body[pos]);
    const int n = static_cast<std::uint8_t>(body[pos + 1]);
    const QByteArray row = inflateForTest(body.mid(pos + 2, n), 75);
    if (row.size() != 75) return {};
    rows.append(valueAt<std::int32_t>(row, 0));
    if (flags) flags->append(f);
    pos += 2 + n;
  }
  return rows;
}

// Builds the body as the 4-byte target number, then each UTF-16 code unit low byte first, then a
// two-byte zero terminator; "hi" gives 4 + 4 + 2 = 10 bytes. With the sender's number in place of
// the target's, the same builder gives what the target should receive.
QByteArray authRequestBody(std::int32_t target, const QString& text) {
  QByteArray b = int32Bytes(target);
  for (QChar c : text)
    b.append(static_cast<char>(c.unicode() & 0xFF)).append(static_cast<char>(c.unicode() >> 8));
  return b.append(2, '\0');
}

}  // namespace

class StandinContacts : public StandinFixture {};

// One add-friend case. authMode is the target account's authorisation setting, knownTarget chooses
// between the real account and an unregistered number, and result is the first byte the reply must
// carry.
struct AddCase {
  const char* name;
  std::uint8_t authMode;
  bool knownTarget;
  std::uint8_t result;
  // Lets gtest print a failing case by its name.
  friend void PrintTo(const AddCase& c, std::ostream* os) { *os << c.name; }
};

class StandinAddFriend : public StandinFixture, public ::testing::WithParamInterface<AddCase> {};

TEST_P(StandinAddFriend, AnswersByTheTargetsAuthorisationMode) {
  const AddCase& tc = GetParam();
  const std::int32_t a = newAccount("alice", "pw");
  const std::int32_t b = newAccount("bob", "pw", tc.authMode);
  // In a fresh server, b + 77 is taken to be a number that no account holds.
  const std::int32_t target = tc.knownTarget ? b : b + 77;
  auto ca = loggedIn(a, "pw");
  auto cb = loggedIn(b, "pw");
  ca->send(fc::AddFriend, int32Bytes(target));
  auto r = ca->waitFor(fc::AddFriend);
  ASSERT_TRUE(r);
  // Six bytes cover the result byte, the echoed 4-byte number and the online byte read below.
  ASSERT_GE(r->body.size(), 6);
  EXPECT_EQ(static_cast<std::uint8_t>(r->body[0]), tc.result);
  EXPECT_EQ(valueAt<std::int32_t>(r->body, 1), target);
  // Only a direct add (result 0) carries the online flag and the target's record and notifies the
  // target. A refusal or a pending authorisation ends at the number.
  if (tc.result == 0) {
    EXPECT_EQ(r->body[5], 1) << "the target is online";
    // The record's stream is the rest of the body, from offset 6, and nothing else.
    const QByteArray rec = inflateForTest(r->body.mid(6), 482);
    ASSERT_EQ(rec.size(), 482);
    EXPECT_EQ(recordNickname(rec), "bob");
    EXPECT_TRUE(cb->waitFor(fc::UserNotice, int32Bytes(a)));
  }
  // The friend list of the next login says whether the target was added.
  auto again = loggedIn(a, "pw");
  // This login replaces a's first session. The list is read after its leading byte, so it contains
  // the target only when the add went through.
  auto list = again->waitFor(fc::FriendList);
  ASSERT_TRUE(list);
  EXPECT_EQ(numbers(list->body, 1).contains(target), tc.result == 0);
}

// Mode 0 adds at once, mode 1 answers 1, and mode 2 and an unknown number both answer 2. The
// lambda turns each name into the gtest suffix, so names must stay unique identifiers.
INSTANTIATE_TEST_SUITE_P(Modes, StandinAddFriend,
                         ::testing::Values(AddCase{"anyone", 0, true, 0},
                                           AddCase{"needsAuthorisation", 1, true, 1},
                                           AddCase{"nobody", 2, true, 2},
                                           AddCase{"unknownUser", 0, false, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StandinContacts, AuthorisationRequestAndAcceptanceWhileBothAreOnline) {
  const std::int32_t a = newAccount("alice", "pw");
  const std::int32_t b = newAccount("bob", "pw", 1);
  auto ca = loggedIn(a, "pw");
  auto cb = loggedIn(b, "pw");
  ca->send(fc::AuthRequest, authRequestBody(b, "let me in"));
  auto req = cb->waitFor(fc::AuthRequest);
  ASSERT_TRUE(req);
  // The relayed request is the sender's body with the target's number swapped for the requester's;
  // text and terminator are unchanged.
  EXPECT_EQ(req->body, authRequestBody(a, "let me in"));

  // The answer body is a decision byte, 0 here for acceptance, followed by the requester's number.
  cb->send(fc::AuthAnswer, QByteArray(1, 0) + int32Bytes(a));
  auto ans = ca->waitFor(fc::AuthAnswer);
  ASSERT_TRUE(ans);
  // The requester then gets the layout of a direct add: result 0, the new friend's number, its
  // online byte and its compressed record from offset 6.
  EXPECT_EQ(ans->body[0], 0);
  EXPECT_EQ(valueAt<std::int32_t>(ans->body, 1), b);
  EXPECT_EQ(ans->body[5], 1);
  EXPECT_EQ(recordNickname(inflateForTest(ans->body.mid(6), 482)), "bob");
  auto list = loggedIn(a, "pw")->waitFor(fc::FriendList);
  ASSERT_TRUE(list);
  // Acceptance adds exactly b to a's list.
  EXPECT_EQ(numbers(list->body, 1), QList<std::int32_t>{b});
}

TEST_F(StandinContacts, AuthorisationFramesWaitForOfflineUsers) {
  const std::int32_t a = newAccount("alice", "pw");
  const std::int32_t b = newAccount("bob", "pw", 1);
  const std::int32_t c = newAccount("carol", "pw", 1);
  {
    auto ca = loggedIn(a, "pw");
    ca->send(fc::AuthRequest, authRequestBody(b, "hi b"));
    ca->send(fc::AuthRequest, authRequestBody(c, "hi c"));
    // Both requests are synced before ca leaves the block. The targets are still offline, so the
    // server has to hold the requests for them.
    ASSERT_TRUE(ca->sync());
  }
  // The targets get the requests at login and answer while the requester is away.
  for (auto [n, accept] : {std::pair{b, true}, std::pair{c, false}}) {
    auto t = loggedIn(n, "pw");
    auto req = t->waitFor(fc::AuthRequest);
    ASSERT_TRUE(req);
    EXPECT_EQ(valueAt<std::int32_t>(req->body, 0), a);
    t->send(fc::AuthAnswer, QByteArray(1, accept ? 0 : 1) + int32Bytes(a));
    ASSERT_TRUE(t->sync());
  }
  auto ca = loggedIn(a, "pw");
  // Stored answers reach a at its next login as AuthAccepted and AuthRefused frames, not as
  // AuthAnswer.
  auto accepted = ca->waitFor(fc::AuthAccepted);
  auto refused = ca->waitFor(fc::AuthRefused);
  ASSERT_TRUE(accepted && refused);
  EXPECT_EQ(accepted->body, QByteArray(1, 1) + int32Bytes(b)) << "with the add flag";
  // The refusal carries only the refusing number, one byte shorter than the acceptance.
  EXPECT_EQ(refused->body, int32Bytes(c));
}

TEST_F(StandinContacts, AnswerWithoutARequestChangesNothing) {
  const std::int32_t a = newAccount("alice", "pw");
  const std::int32_t m = newAccount("mallory", "pw");
  auto ca = loggedIn(a, "pw");
  auto cm = loggedIn(m, "pw");
  // Mallory "accepts" a request that Alice never made: Alice must not get Mallory as friend.
  cm->send(fc::AuthAnswer, QByteArray(1, 0) + int32Bytes(a));
  ASSERT_TRUE(cm->sync());
  // Syncing both connections lets any relayed frame reach a before its queue is checked.
  ASSERT_TRUE(ca->sync());
  EXPECT_FALSE(ca->hasQueued(fc::AuthAnswer));
  auto list = loggedIn(a, "pw")->waitFor(fc::FriendList);
  ASSERT_TRUE(list);
  // A one-byte list body holds no numbers, so the unrequested acceptance added nobody.
  EXPECT_EQ(list->body.size(), 1);
}

TEST_F(StandinContacts, MovesToStrangersAndBlackListComeBackWithTheNumber) {
  const std::int32_t a = newAccount("alice", "pw");
  const std::int32_t b = newAccount("bob", "pw");
  auto ca = loggedIn(a, "pw");
  ca->send(fc::AddFriend, int32Bytes(b));
  ASSERT_TRUE(ca->waitFor(fc::AddFriend));
  // Blacklisting a current friend; the server echoes the bare number.
  ca->send(fc::ToBlackList, int32Bytes(b));
  auto echo = ca->waitFor(fc::ToBlackList);
  ASSERT_TRUE(echo);
  EXPECT_EQ(echo->body, int32Bytes(b));
  {
    // This login ends ca's session, as a second login on one account does in the session tests.
    // That is why ca logs in afresh after the block.
    auto again = loggedIn(a, "pw");
    auto friends = again->waitFor(fc::FriendList);
    auto black = again->waitFor(fc::BlackList);
    ASSERT_TRUE(friends && black);
    // The friend list is empty again, so the move took b out of the friends instead of copying it.
    EXPECT_EQ(friends->body.size(), 1);
    EXPECT_EQ(numbers(black->body, 1), QList<std::int32_t>{b});
  }
  ca = loggedIn(a, "pw");
  // Moving to strangers takes b off the black list; the next login's one-byte list shows it empty.
  ca->send(fc::ToStrangers, int32Bytes(b));
  echo = ca->waitFor(fc::ToStrangers);
  ASSERT_TRUE(echo);
  EXPECT_EQ(echo->body, int32Bytes(b));
  auto black = loggedIn(a, "pw")->waitFor(fc::BlackList);
  ASSERT_TRUE(black);
  EXPECT_EQ(black->body.size(), 1);
}

TEST_F(StandinContacts, BlackListedSenderCannotReachTheUser) {
  const std::int32_t a = newAccount("alice", "pw");
  const std::int32_t b = newAccount("bob", "pw");
  auto ca = loggedIn(a, "pw");
  auto cb = loggedIn(b, "pw");
  ca->send(fc::ToBlackList, int32Bytes(b));
  ASSERT_TRUE(ca->waitFor(fc::ToBlackList));
  cb->send(fc::Message, int32Bytes(a) + messageStream("spam"));
  // The blocked sender still gets its acknowledgement, so blocking is not visible from its side.
  EXPECT_TRUE(cb->waitFor(fc::Ack)) << "the sender is not told";
  cb->send(fc::AddFriend, int32Bytes(a));
  auto r = cb->waitFor(fc::AddFriend);
  ASSERT_TRUE(r);
  // An add-friend to a user who blacklisted the sender gets 2, the same answer as mode 2 or an
  // unknown number.
  EXPECT_EQ(r->body[0], 2);
  ASSERT_TRUE(ca->sync());
  // After the sync, neither the message nor an add notice has reached a.
  EXPECT_FALSE(ca->hasQueued(fc::Message));
  EXPECT_FALSE(ca->hasQueued(fc::UserNotice));
}

TEST_F(StandinContacts, RecordsOfOthersKeepTheirContactDataAsTheOwnerChose) {
  const std::int32_t a = newAccount("alice", "pw");
  // The fourth argument sets who sees the owner's contact data. The checks below show 0 shows it
  // to everyone, 1 only to friends and 2 to no other user.
  const std::int32_t open = newAccount("open", "pw", 0, 0);
  const std::int32_t friends = newAccount("friends", "pw", 0, 1);
  const std::int32_t secret = newAccount("secret", "pw", 0, 2);
  auto ca = loggedIn(a, "pw");
  // Asks for all three records in one UserInfo frame and maps each nickname to the e-mail the
  // reply shows. A missing reply gives an empty map, which the size check catches.
  auto emailsSeen = [&] {
    ca->send(fc::UserInfo, int32Bytes(open) + int32Bytes(friends) + int32Bytes(secret));
    auto r = ca->waitFor(fc::UserInfo);
    QMap<QString, QByteArray> seen;
    if (!r) return seen;
    int pos = 0;
    // Each record is a length byte followed by that many bytes of compressed 482-byte record. The
    // loop needs at least two bytes left, so a lone trailing byte ends it.
    while (pos + 1 < r->body.size()) {
      const int n = static_cast<std::uint8_t>(r->body[pos]);
      const QByteArray rec = inflateForTest(r->body.mid(pos + 1, n), 482);
      // Bytes 463 to 481 are zero in every record served about another user, whatever that user's
      // privacy setting.
      EXPECT_EQ(rec.mid(463, 19), QByteArray(19, '\0')) << "no identity-card number leaves";
      seen[recordNickname(rec)] = recordEmail(rec);
      pos += 1 + n;
    }
    return seen;
  };
  auto seen = emailsSeen();
  EXPECT_EQ(seen.value("open"), "open@example.org");
  EXPECT_EQ(seen.value("friends"), "");
  EXPECT_EQ(seen.value("secret"), "");
  // Three entries show that each record parsed and carried a distinct nickname.
  ASSERT_EQ(seen.size(), 3);
  ca->send(fc::AddFriend, int32Bytes(friends));
  ASSERT_TRUE(ca->waitFor(fc::AddFriend));
  // After the direct add, the friends-only address becomes visible, while the private one stays
  // hidden.
  seen = emailsSeen();
  EXPECT_EQ(seen.value("friends"), "friends@example.org");
  EXPECT_EQ(seen.value("secret"), "");

  // The own profile comes whole.
  auto cs = loggedIn(secret, "pw");
  // The owner asks for its own record on its own connection.
  cs->send(fc::Profile, int32Bytes(secret));
  auto p = cs->waitFor(fc::Profile);
  ASSERT_TRUE(p);
  // The Profile reply is the 4-byte number followed by the compressed record.
  const QByteArray own = inflateForTest(p->body.mid(4), 482);
  EXPECT_EQ(recordEmail(own), "secret@example.org");
  // The owner's own record keeps the 18-byte value at offset 463 that other users never receive.
  EXPECT_EQ(own.mid(463, 18), QByteArray("110101199001011234"));
}

TEST_F(StandinContacts, SearchListsOnlineUsersByFilterAreaAndCriterion) {
  const std::int32_t me = newAccount("me", "pw");
  // The accounts differ in the fifth argument and the area. The 0x04 login value is the camera
  // value that the filters below select.
  const std::int32_t man = newAccount("man", "pw", 0, 0, 1, "北京市");
  const std::int32_t woman = newAccount("woman", "pw", 0, 0, 0, "上海市");
  const std::int32_t hidden = newAccount("hidden", "pw");
  const std::int32_t offline = newAccount("offline", "pw");  // registered, never online
  auto cme = loggedIn(me, "pw");
  auto c1 = loggedIn(man, "pw", 0x04);  // with a camera
  auto c2 = loggedIn(woman, "pw");
  // hidden logs in with 0xF0 and stays out of every filter search; only the nickname search finds
  // it. offline never logs in and shows up only in the number search.
  auto c3 = loggedIn(hidden, "pw", 0xF0);

  // Returns {-1} when no reply comes, so a missing reply never equals an expected list, not even
  // the empty one.
  auto search = [&](const QByteArray& body, QList<std::uint8_t>* flags = nullptr) {
    cme->send(fc::Search, body);
    auto r = cme->waitFor(fc::Search);
    return r ? resultRows(r->body, flags) : QList<std::int32_t>{-1};
  };
  const QByteArray shanghai = QByteArray("\x0a\x4e\x77\x6d\x02\x5e\x00\x00", 8);  // 上海市 + NUL
  QList<std::uint8_t> flags;
  // Filter 0x18 lists both online accounts in this order, and never me, hidden or offline. 0x08
  // and 0x10 each keep one of the two, and adding 0x01 keeps only the camera login.
  EXPECT_EQ(search("c\x18", &flags), (QList<std::int32_t>{man, woman}));
  // The expected flag bytes add up to 15 for man and 22 for woman.
  EXPECT_EQ(flags, (QList<std::uint8_t>{1 | 2 | 4 | 8, 2 | 4 | 16}));
  EXPECT_EQ(search("c\x08"), QList<std::int32_t>{man});
  EXPECT_EQ(search("c\x10"), QList<std::int32_t>{woman});
  EXPECT_EQ(search("c\x19"), QList<std::int32_t>{man}) << "camera asked for";
  EXPECT_EQ(search(QByteArray("c\x18") + shanghai), QList<std::int32_t>{woman});
  // Sub-code C with criterion 1 takes a 4-byte number and finds a registered account even while it
  // is offline. An unused number gives an empty list.
  EXPECT_EQ(search(QByteArray("C\x01") + int32Bytes(offline)), QList<std::int32_t>{offline});
  EXPECT_EQ(search(QByteArray("C\x01") + int32Bytes(offline + 1000)), QList<std::int32_t>{});
  // The explicit lengths keep the embedded zero bytes, which QByteArray would otherwise stop at.
  // The nickname is UTF-16 low byte first with a two-byte terminator, 14 bytes in all.
  EXPECT_EQ(search(QByteArray("C\x02", 2) + QByteArray("h\0i\0d\0d\0e\0n\0\0\0", 14)),
            QList<std::int32_t>{hidden});
  // Criterion 3 is the e-mail in single bytes with one zero terminator. The upper-case spelling
  // still matches, so the comparison ignores letter case.
  EXPECT_EQ(search(QByteArray("C\x03WOMAN@example.org", 19) + QByteArray(1, '\0')),
            QList<std::int32_t>{woman});
}

TEST_F(StandinContacts, SearchPagesHoldFifteenRows) {
  const std::int32_t me = newAccount("me", "pw");
  // Holding the clients in the vector keeps all 17 accounts online during the searches.
  std::vector<std::unique_ptr<RawClient>> others;
  for (int i = 0; i < 17; ++i)
    others.push_back(loggedIn(newAccount(QString("u%1").arg(i), "pw"), "pw"));
  auto c = loggedIn(me, "pw");
  // Sends sub-code c, n or p with filter 0x18 and counts the rows; a missing reply counts as -1.
  auto page = [&](char sub) {
    c->send(fc::Search, QByteArray(1, sub) + '\x18');
    auto r = c->waitFor(fc::Search);
    return r ? resultRows(r->body).size() : -1;
  };
  // The 17 listed accounts split as 15 on the first page and 2 on the next, so the searcher is not
  // listed. n on the last page repeats it, and p returns to the first page and stays there.
  EXPECT_EQ(page('c'), 15);
  EXPECT_EQ(page('n'), 2);
  EXPECT_EQ(page('n'), 2) << "the last page stays";
  EXPECT_EQ(page('p'), 15);
  EXPECT_EQ(page('p'), 15);
}
