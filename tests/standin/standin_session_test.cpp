// Sessions against the stand-in server: registration, login and its refusals, keep-alive,
// broadcasts, messages online and offline, presence fan-out, password and profile changes.
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <cstring>

#include "standinfixture.h"
#include "support/tempdir.h"

namespace {

// Gives fractional days since the epoch below. 86,400,000 ms make one day, so twelve hours past
// the epoch gives 0.5. Server message times are compared on this scale.
double nowUtcDays() {
  const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
  return epoch.msecsTo(QDateTime::currentDateTimeUtc()) / 86400000.0;
}

// Forwards to inflateForTest; the tests pass 482 for records.
QByteArray inflated(const QByteArray& stream, int capacity) {
  return inflateForTest(stream, capacity);
}

}  // namespace

class StandinSession : public StandinFixture {};

TEST_F(StandinSession, RegisteredAccountLogsInAndGetsTokenRecordAndLists) {
  const std::int32_t n = newAccount("alice", "secret");
  // New accounts are numbered above 10000.
  EXPECT_GT(n, 10000);
  auto c = connected();
  ASSERT_EQ(c->login(n, "secret"), 'O');
  EXPECT_EQ(c->token().size(), 4);
  // The session token must not be all zero bytes.
  EXPECT_NE(c->token(), QByteArray(4, '\0'));
  const QByteArray o = c->lastLoginReply().body;
  ASSERT_GT(o.size(), 3);
  EXPECT_EQ(o[1], 1) << "a loopback client whose address is its own is reachable";
  // The caller's own record follows the first three reply bytes in compressed form and starts with
  // the account number.
  const QByteArray rec = inflated(o.mid(3), 482);
  ASSERT_EQ(rec.size(), 482);
  EXPECT_EQ(valueAt<std::int32_t>(rec, 0), n);
  EXPECT_EQ(recordNickname(rec), "alice");
  // Stamps 251 (never synchronised): both full lists follow, empty for a new account.
  auto friends = c->waitFor(fc::FriendList);
  auto black = c->waitFor(fc::BlackList);
  ASSERT_TRUE(friends && black);
  EXPECT_EQ(friends->body.size(), 1);
  EXPECT_EQ(black->body.size(), 1);
}

TEST_F(StandinSession, TwoRegistrationsGetDifferentNumbers) {
  EXPECT_NE(newAccount("a", "x"), newAccount("b", "y"));
}

TEST_F(StandinSession, RegistrationWithoutNicknameIsRefused) {
  auto c = connected();
  // registerAccount returns 0 for a refusal and the new number otherwise. An empty nickname is
  // refused, yet the same connection can then register with a nickname.
  EXPECT_EQ(c->registerAccount("pw", testRecord("")), 0);
  EXPECT_NE(c->registerAccount("pw", testRecord("bob")), 0);
}

// One login attempt. knownNumber picks the real account or one 500 above it, major and minor form
// the client version, and reply is the expected sub-code.
struct RefusalCase {
  friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  bool knownNumber;
  const char* password;
  std::uint8_t major, minor;
  char reply;
};

class StandinLoginRefusal : public StandinFixture,
                            public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(StandinLoginRefusal, AnswersWithTheSubCode) {
  const RefusalCase& tc = GetParam();
  const std::int32_t n = newAccount("carol", "right");
  auto c = connected();
  const std::int32_t number = tc.knownNumber ? n : n + 500;
  // The three stamps are 251 and the notice time is 0, as in the other logins; only number, digest
  // and version vary.
  EXPECT_EQ(c->loginWith(RawClient::loginBody(number, passwordDigest(tc.password), 0, 251, 251, 251,
                                              0, tc.major, tc.minor)),
            tc.reply);
  if (tc.reply != 'O') {
    // A refusal is the sub-code byte alone, and no lists follow it.
    EXPECT_EQ(c->lastLoginReply().body.size(), 1);
    EXPECT_FALSE(c->hasQueued(fc::FriendList));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, StandinLoginRefusal,
                         ::testing::Values(RefusalCase{"right", true, "right", 1, 2, 'O'},
                                           RefusalCase{"wrongPassword", true, "wrong", 1, 2, 'P'},
                                           RefusalCase{"unknownNumber", false, "right", 1, 2, 'I'},
                                           RefusalCase{"tooOld", true, "right", 0, 9, 'V'},
                                           RefusalCase{"newerMajor", true, "right", 2, 0, 'O'}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StandinSession, CurrentStampsBringNeitherRecordNorLists) {
  const std::int32_t n = newAccount("dave", "pw");
  loggedIn(n, "pw");  // learns stamps 0
  auto c = connected();
  // Stamps of 0, the values the server holds after the first login, shrink the reply to two bytes
  // with no record.
  ASSERT_EQ(c->loginWith(RawClient::loginBody(n, passwordDigest("pw"), 0, 0, 0, 0)), 'O');
  EXPECT_EQ(c->lastLoginReply().body.size(), 2);
  ASSERT_TRUE(c->sync());
  EXPECT_FALSE(c->hasQueued(fc::FriendList));
  EXPECT_FALSE(c->hasQueued(fc::BlackList));
}

TEST_F(StandinSession, SecondLoginElsewhereEndsTheFirstWithItsAddress) {
  const std::int32_t n = newAccount("erin", "pw");
  auto first = loggedIn(n, "pw");
  auto second = loggedIn(n, "pw");
  // The first session gets a D reply with the four loopback address bytes of the new login, and is
  // then closed.
  auto d = first->waitFor(fc::Login, "D");
  ASSERT_TRUE(d);
  ASSERT_EQ(d->body.size(), 5);
  EXPECT_EQ(d->body.mid(1), QByteArray("\x7f\x00\x00\x01", 4));
  EXPECT_TRUE(first->waitClosed());
  EXPECT_TRUE(second->sync()) << "the new session goes on";
  // The number has exactly one online entry.
  EXPECT_EQ(server_->control("online"), QStringList{QString("%1 presence=0 busy=0").arg(n)});
}

TEST_F(StandinSession, KeepAliveAnsweredWithOnlineCountUnlessStopped) {
  const std::int32_t a = newAccount("a", "pw");
  const std::int32_t b = newAccount("b", "pw");
  auto ca = loggedIn(a, "pw");
  auto cb = loggedIn(b, "pw");
  ca->send(fc::KeepAlive, {});
  auto k = ca->waitFor(fc::KeepAlive);
  ASSERT_TRUE(k);
  ASSERT_EQ(k->body.size(), 4);
  // The count is 2, one for each logged-in account.
  EXPECT_EQ(valueAt<std::int32_t>(k->body, 0), 2);

  // keepalive off answers with no lines. While it is off, a keep-alive gets no reply at all.
  ASSERT_EQ(server_->control("keepalive off"), QStringList{});
  ca->send(fc::KeepAlive, {});
  ASSERT_TRUE(ca->sync());
  EXPECT_FALSE(ca->hasQueued(fc::KeepAlive));
  ASSERT_EQ(server_->control("keepalive on"), QStringList{});
  ca->send(fc::KeepAlive, {});
  EXPECT_TRUE(ca->waitFor(fc::KeepAlive));
}

TEST_F(StandinSession, BroadcastComesWithTheNextKeepAliveAndAtLogin) {
  const std::int32_t a = newAccount("a", "pw");
  auto ca = loggedIn(a, "pw");
  // The broadcast is not sent by itself but rides on the next keep-alive reply.
  ASSERT_EQ(server_->control("broadcast 系统 notice"), QStringList{});
  ca->send(fc::KeepAlive, {});
  auto k = ca->waitFor(fc::KeepAlive);
  ASSERT_TRUE(k);
  // With a notice, the keep-alive body holds the 4-byte count, an 8-byte day count at offset 4 and
  // the message stream from offset 12.
  ASSERT_GT(k->body.size(), 12);
  const double noticeTime = valueAt<double>(k->body, 4);
  // The time is on the day scale of nowUtcDays, so it must lie far past that epoch.
  EXPECT_GT(noticeTime, 40000.0);
  EXPECT_EQ(messageText(k->body.mid(12)), "系统 notice");
  ca->send(fc::KeepAlive, {});
  k = ca->waitFor(fc::KeepAlive);
  ASSERT_TRUE(k);
  // Once told, the next keep-alive carries the count alone.
  EXPECT_EQ(k->body.size(), 4) << "each broadcast is told once";

  // A login that reports an older notice time gets it unasked; one with this time does not.
  auto late = connected();
  // The seventh loginBody argument is the notice time the client already has. 1.0 is older than
  // the notice, so the notice arrives unasked in a keep-alive frame.
  ASSERT_EQ(late->loginWith(RawClient::loginBody(a, passwordDigest("pw"), 0, 251, 251, 251, 1.0)),
            'O');
  k = late->waitFor(fc::KeepAlive);
  ASSERT_TRUE(k);
  EXPECT_EQ(valueAt<double>(k->body, 4), noticeTime);
  auto current = connected();
  // Reporting the notice's own time suppresses it.
  ASSERT_EQ(current->loginWith(
                RawClient::loginBody(a, passwordDigest("pw"), 0, 251, 251, 251, noticeTime)),
            'O');
  ASSERT_TRUE(current->sync());
  EXPECT_FALSE(current->hasQueued(fc::KeepAlive));
}

TEST_F(StandinSession, MessageReachesAnOnlineTargetAndIsAcknowledged) {
  const std::int32_t a = newAccount("alice", "pw");
  const std::int32_t b = newAccount("bob", "pw");
  auto ca = loggedIn(a, "pw");
  auto cb = loggedIn(b, "pw");
  const QByteArray stream = messageStream("hello bob");
  ca->send(fc::Message, int32Bytes(b) + stream);
  auto ack = ca->waitFor(fc::Ack);
  ASSERT_TRUE(ack);
  // The acknowledgement is the byte M followed by the target's number.
  EXPECT_EQ(ack->body, QByteArray("M") + int32Bytes(b));
  auto m = cb->waitFor(fc::Message);
  ASSERT_TRUE(m);
  EXPECT_EQ(valueAt<std::int32_t>(m->body, 0), a);
  // The target gets the sender's number, one byte the test skips, then the stream exactly as sent.
  EXPECT_EQ(m->body.mid(5), stream);
}

TEST_F(StandinSession, MessageToAnOfflineTargetWaitsForItsLogin) {
  const std::int32_t a = newAccount("alice", "pw");
  const std::int32_t b = newAccount("bob", "pw");
  auto ca = loggedIn(a, "pw");
  // Reading the clock before and after the send bounds the stored send time. The slack of 1e-6
  // days is about 86 ms.
  const double before = nowUtcDays();
  ca->send(fc::Message, int32Bytes(b) + messageStream("while you were out"));
  ASSERT_TRUE(ca->waitFor(fc::Ack));
  const double after = nowUtcDays();

  auto cb = loggedIn(b, "pw");
  auto m = cb->waitFor(fc::OfflineMessage);
  ASSERT_TRUE(m);
  EXPECT_EQ(valueAt<std::int32_t>(m->body, 0), a);
  // An offline message carries the sender's number at 0, an 8-byte send time at 5 and the text
  // stream from 13.
  const double sent = valueAt<double>(m->body, 5);
  EXPECT_GE(sent, before - 1e-6);
  EXPECT_LE(sent, after + 1e-6);
  EXPECT_EQ(messageText(m->body.mid(13)), "while you were out");
  // Told once: the next login has nothing waiting.
  auto again = loggedIn(b, "pw");
  ASSERT_TRUE(again->sync());
  EXPECT_FALSE(again->hasQueued(fc::OfflineMessage));
}

TEST_F(StandinSession, PasswordChangeNeedsTheOldDigest) {
  const std::int32_t a = newAccount("alice", "old");
  auto c = loggedIn(a, "old");
  // The Password body is the old digest followed by the new one. The reply byte is 1 for a refusal
  // and 0 for acceptance.
  c->send(fc::Password, passwordDigest("not it") + passwordDigest("new"));
  auto r = c->waitFor(fc::Password);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->body, QByteArray(1, 1));
  c->send(fc::Password, passwordDigest("old") + passwordDigest("new"));
  r = c->waitFor(fc::Password);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->body, QByteArray(1, 0));
  // After the change, the old password gets P and only the new one logs in.
  EXPECT_EQ(connected()->login(a, "old"), 'P');
  EXPECT_EQ(connected()->login(a, "new"), 'O');
}

TEST_F(StandinSession, ProfileUpdateIsStoredAndAnotherUsersRecordRefused) {
  const std::int32_t a = newAccount("alice", "pw");
  auto c = loggedIn(a, "pw");
  QByteArray rec = testRecord("alicia");
  // memcpy writes a, in host byte order, over the first four bytes. The server compares that
  // number with the logged-in account.
  std::memcpy(rec.data(), &a, 4);
  c->send(fc::UpdateInfo, deflateForTest(rec));
  auto r = c->waitFor(fc::UpdateInfo);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->body, QByteArray(1, 0));
  c->send(fc::Profile, int32Bytes(a));
  auto p = c->waitFor(fc::Profile);
  ASSERT_TRUE(p);
  EXPECT_EQ(recordNickname(inflated(p->body.mid(4), 482)), "alicia");

  // The same record naming the next number is refused with 1.
  const std::int32_t other = a + 1;
  std::memcpy(rec.data(), &other, 4);
  c->send(fc::UpdateInfo, deflateForTest(rec));
  r = c->waitFor(fc::UpdateInfo);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->body, QByteArray(1, 1));
}

TEST_F(StandinSession, PresenceChangesReachTheUsersWhoListTheUser) {
  const std::int32_t a = newAccount("alice", "pw");
  const std::int32_t b = newAccount("bob", "pw");
  auto ca = loggedIn(a, "pw");
  // b's authorisation mode is 0, so the add is direct and a now lists b.
  ca->send(fc::AddFriend, int32Bytes(b));
  ASSERT_TRUE(ca->waitFor(fc::AddFriend));

  auto cb = loggedIn(b, "pw");
  // a learns of b's login through OnlineAlert carrying b's number.
  EXPECT_TRUE(ca->waitFor(fc::OnlineAlert, int32Bytes(b)));
  // Presence 2 brings Away, 1 brings Offline and 0 brings OnlineAlert to the watchers.
  cb->send(fc::Presence, QByteArray(1, 2));
  EXPECT_TRUE(ca->waitFor(fc::Away, int32Bytes(b)));
  cb->send(fc::Presence, QByteArray(1, 1));
  EXPECT_TRUE(ca->waitFor(fc::Offline, int32Bytes(b)));
  cb->send(fc::Presence, QByteArray(1, 0));
  EXPECT_TRUE(ca->waitFor(fc::OnlineAlert, int32Bytes(b)));

  // A login of the watcher is told which friends are online.
  auto ca2 = loggedIn(a, "pw");
  // A watcher that logs in while b is online gets Online rather than OnlineAlert.
  EXPECT_TRUE(ca2->waitFor(fc::Online, int32Bytes(b)));

  // drop closes b's connection from the server side, and the watcher then gets Offline, as for a
  // presence change.
  ASSERT_EQ(server_->control(QString("drop %1").arg(b)), QStringList{});
  EXPECT_TRUE(cb->waitClosed());
  EXPECT_TRUE(ca2->waitFor(fc::Offline, int32Bytes(b)));
}

TEST_F(StandinSession, InvisibleLoginIsNotAnnounced) {
  const std::int32_t a = newAccount("alice", "pw");
  const std::int32_t b = newAccount("bob", "pw");
  auto ca = loggedIn(a, "pw");
  ca->send(fc::AddFriend, int32Bytes(b));
  ASSERT_TRUE(ca->waitFor(fc::AddFriend));
  // b logs in with 0xF0 | 0x06. No alert reaches a, and the server holds presence 1, the value
  // that sends Offline to watchers above.
  auto cb = loggedIn(b, "pw", 0xF0 | 0x06);
  ASSERT_TRUE(cb->sync());
  ASSERT_TRUE(ca->sync());
  EXPECT_FALSE(ca->hasQueued(fc::OnlineAlert));
  // filter keeps only the online lines that mention b's number.
  EXPECT_EQ(server_->control("online").filter(QString::number(b)),
            QStringList{QString("%1 presence=1 busy=0").arg(b)});
}

// A plain TEST, so each StandinProcess here runs on its own accounts file instead of the fixture's
// server.
TEST(StandinAccounts, AccountsSurviveARestartThroughTheJsonFile) {
  TestDir dir;
  const QString file = dir.file("accounts.json");
  std::int32_t a = 0, b = 0;
  {
    // The first server lives only in this block and must stop with 0 before the second one opens
    // the same file.
    StandinProcess server({"--accounts", file});
    ASSERT_TRUE(server.ok());
    RawClient reg;
    ASSERT_TRUE(reg.connectTo(server.tcpPort()));
    a = reg.registerAccount("pa", testRecord("alice"));
    b = reg.registerAccount("pb", testRecord("bob"));
    RawClient ca;
    ASSERT_TRUE(ca.connectTo(server.tcpPort()));
    ASSERT_EQ(ca.login(a, "pa"), 'O');
    ca.send(fc::AddFriend, int32Bytes(b));
    ASSERT_TRUE(ca.waitFor(fc::AddFriend));
    ca.send(fc::Message, int32Bytes(b) + messageStream("kept"));
    ASSERT_TRUE(ca.waitFor(fc::Ack));
    EXPECT_EQ(server.stop(), 0);
  }
  StandinProcess server({"--accounts", file});
  ASSERT_TRUE(server.ok());
  RawClient ca;
  ASSERT_TRUE(ca.connectTo(server.tcpPort()));
  ASSERT_EQ(ca.login(a, "pa"), 'O');
  auto friends = ca.waitFor(fc::FriendList);
  ASSERT_TRUE(friends);
  // The friend list and the stored offline message both survive the restart.
  EXPECT_EQ(friends->body.mid(1), int32Bytes(b));
  RawClient cb;
  ASSERT_TRUE(cb.connectTo(server.tcpPort()));
  ASSERT_EQ(cb.login(b, "pb"), 'O');
  auto m = cb.waitFor(fc::OfflineMessage);
  ASSERT_TRUE(m);
  EXPECT_EQ(messageText(m->body.mid(13)), "kept");
  // A new registration after the restart does not reuse a number.
  RawClient reg;
  ASSERT_TRUE(reg.connectTo(server.tcpPort()));
  const std::int32_t c = reg.registerAccount("pc", testRecord("carol"));
  // Numbers keep rising past the highest stored one.
  EXPECT_GT(c, b);
  // The stored file must not contain a "password" key.
  EXPECT_FALSE(dir.read("accounts.json").contains("\"password\""));
}

TEST(StandinAccounts, SeededAccountsLogInWithTheDocumentedPasswords) {
  TestDir dir;
  // Copies the seed file into a temporary directory and points the server at the copy.
  QFile seed(QString(TOLBRIN_SOURCE_DIR) + "/standin/seed-accounts.json");
  ASSERT_TRUE(seed.open(QIODevice::ReadOnly));
  const QString file = dir.write("accounts.json", seed.readAll());
  StandinProcess server({"--accounts", file});
  ASSERT_TRUE(server.ok());
  for (auto [n, password, friendOf, nickname] : {std::tuple{10001, "tolbrin1", 10002, "小明"},
                                                 std::tuple{10002, "tolbrin2", 10001, "小红"}}) {
    RawClient c;
    ASSERT_TRUE(c.connectTo(server.tcpPort()));
    ASSERT_EQ(c.login(n, password), 'O') << n;
    // Each seeded nickname is read from the record inflated from reply offset 3.
    EXPECT_EQ(recordNickname(inflateForTest(c.lastLoginReply().body.mid(3), 482)),
              QString::fromUtf8(nickname));
    auto friends = c.waitFor(fc::FriendList);
    ASSERT_TRUE(friends);
    // Each seeded account lists exactly the other one as its friend.
    EXPECT_EQ(friends->body.mid(1), int32Bytes(friendOf));
  }
}

TEST(StandinAccounts, AnUnreadableAccountsFileStopsTheStart) {
  TestDir dir;
  // An account entry holding only a number makes the file unreadable, and the server does not
  // start.
  const QString file = dir.write("accounts.json", "{\"accounts\": [{\"number\": 10001}]}");
  StandinProcess server({"--accounts", file});
  EXPECT_FALSE(server.ok());
}
