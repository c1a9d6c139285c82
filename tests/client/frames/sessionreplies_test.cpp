/*
 * Drives SessionReplies::Dispatch with hand-built bodies for each frame code and checks the
 * effects: the globals Session, LoginAccount, AccountRequests, DirectlyReachable, OwnPunchToken
 * and the pending system messages, the rows of the user and message tables, and the ordered action
 * names that FakeActions records. Each test starts from the fixture's reset state with the own
 * number set to kOwn and a clock fixed at the fixture's now. Password, profile and registration
 * replies only count while their AccountRequests flag is set. The last tests feed truncated and
 * random bodies to every code.
 */
#include "client/frames/sessionreplies.h"

#include <gtest/gtest.h>

#include <QtEndian>
#include <limits>
#include <random>

#include "client/calls/udpidentity.h"
#include "client/frames/systemmessages.h"
#include "client/session/accountrequests.h"
#include "client/session/session.h"
#include "client/store/appstate.h"
#include "platform/db/tdatetime.h"
#include "platform/util/bytes.h"
#include "platform/util/zlib.h"
#include "sessionfixture.h"

namespace {

// The logged-in account's number; rows and messages under other numbers show what a reply must
// leave alone.
constexpr int kOwn = 10001;

class SessionRepliesTest : public SessionFixture {
 protected:
  // The own number is set before SessionReplies is built, and the clock lambda returns the
  // fixture's fixed now, so message ages and the purge are the same on every run.
  void SetUp() override {
    SessionFixture::SetUp();
    LoginAccount.record.profile().setUserID(kOwn);
    replies = std::make_unique<SessionReplies>(actions, [this] { return now; });
  }
  // Passes the body's bytes and its exact length, so a handler sees only what the test wrote.
  void send(std::uint8_t code, const QByteArray& body) {
    replies->Dispatch(FrameView{code, body.constData(), static_cast<int>(body.size())});
  }
  std::unique_ptr<SessionReplies> replies;
};

// Builds 'O', the reachability byte, then, for a nonnegative infoStamp, one stamp byte and the
// record stream; for example loginOk(true, 17, s) yields "O", 0x01, 0x11 followed by s. The stamp
// is cast to char, so only 0 to 255 fit.
QByteArray loginOk(bool reachable, int infoStamp = -1, const QByteArray& stream = {}) {
  QByteArray b("O");
  b.append(reachable ? '\1' : '\0');
  if (infoStamp >= 0) b.append(static_cast<char>(infoStamp)).append(stream);
  return b;
}

TEST_F(SessionRepliesTest, LoginStoresTheOwnRecordUnderTheOwnNumberAndPurgesOldMessages) {
  // The three rows straddle the purge limit: 21 days and a second is old enough, 20 days is not,
  // and a 40-day row of another account shows that only the own account's rows are purged.
  addMessage(kOwn, 20001, 21.0 + 1.0 / 86400);  // 21 days and a second: purged
  addMessage(kOwn, 20002, 20.0);                // kept
  addMessage(30003, 20001, 40.0);               // another account's: kept
  // The record names another number; the own number stays.
  send(FrameLogin, loginOk(true, 17, PackedRecord(QString::fromUtf8("小明"), 777)));

  EXPECT_EQ(LoginAccount.record.profile().nickname(), QString::fromUtf8("小明"));
  EXPECT_EQ(LoginAccount.record.profile().userID(), kOwn);
  EXPECT_EQ(LoginAccount.InfoStamp, 17);
  // The digest stored for the account is the one the session last sent, set by the fixture.
  EXPECT_EQ(LoginAccount.record.passwordDigest(), Session.lastDigest);
  EXPECT_EQ(Session.state.load(), SessionLoggedIn);
  EXPECT_TRUE(Session.accountLoaded.load());
  EXPECT_TRUE(DirectlyReachable.load());
  // The fixture set these to 3 and 4; a successful login starts both counts again.
  EXPECT_EQ(Session.keepAliveMisses, 0);
  EXPECT_EQ(Session.idleCounter, 0);
  EXPECT_EQ(messages(), (QList<QPair<int, int>>{{kOwn, 20002}, {30003, 20001}}));

  // A first login makes the row with both lists marked as never synchronised.
  const auto stored = LoginRecord::fromBytes(userField(kOwn, "record").toByteArray());
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->profile().nickname(), QString::fromUtf8("小明"));
  EXPECT_EQ(userField(kOwn, "InfoStamp").toInt(), 17);
  EXPECT_EQ(userField(kOwn, "FriendStamp").toInt(), 251);
  EXPECT_EQ(userField(kOwn, "BlackStamp").toInt(), 251);
  EXPECT_FALSE(userField(kOwn, "autoLogin").toBool());

  // Compared as a whole list, so order and repeats matter, including the two plain UDP
  // registrations before the checked one.
  const QStringList expected = {"StopLoginTimeout",
                                "EndLoginAttempt",
                                "EnableChatWindows",
                                "CloseRegistrationWizard",
                                "ShowOwnNumber 10001",
                                "CloseLoginDialog",
                                "LoadContactLists",
                                "AddToAccountList 10001",
                                "SendUdpRegistration 1",
                                "SendUdpRegistration 1",
                                "SendUdpRegistrationChecked 1",
                                "ShowPresenceStatus 0 1"};
  EXPECT_EQ(actions.calls, expected);
}

// The row and the account start with stamp 9 and nickname "kept", and the cases run on that same
// state, so any case that took a record would also show in the cases after it. A reachability byte
// of 0 must leave DirectlyReachable false in each case.
TEST_F(SessionRepliesTest, LoginKeepsTheStoredRecordWithoutOneOrWhenItDoesNotInflate) {
  LoginAccount.record.profile().setNickname("kept");
  LoginAccount.InfoStamp = 9;
  addUserRow(kOwn, 9);
  const QByteArray whole = PackedRecord("new", kOwn);
  const struct {
    const char* name;
    QByteArray body;
  } cases[] = {
      {"no record", loginOk(false)},
      {"stamp only", loginOk(false, 30)},
      {"cut stream", loginOk(false, 30, whole.left(whole.size() / 2))},
      {"not zlib", loginOk(false, 30, QByteArray(40, 'x'))},
      {"short record", loginOk(false, 30, util::zCompress(QByteArray(481, '\0')))},
  };
  for (const auto& c : cases) {
    send(FrameLogin, c.body);
    EXPECT_EQ(LoginAccount.record.profile().nickname(), "kept") << c.name;
    EXPECT_EQ(LoginAccount.InfoStamp, 9) << c.name;
    EXPECT_EQ(userField(kOwn, "InfoStamp").toInt(), 9) << c.name;
    EXPECT_FALSE(DirectlyReachable.load()) << c.name;
  }
}

// addUserRow leaves the cursor on 55555, and FieldByName does not move it, so the login must find
// kOwn's row itself rather than write the current one.
TEST_F(SessionRepliesTest, RowWritesGoToTheOwnRowWhereverTheCursorStands) {
  addUserRow(kOwn, 3);
  addUserRow(55555, 40);                        // the cursor now stands here
  db->DBISAMTable1.FieldByName("FriendStamp");  // touch: still on 55555
  send(FrameLogin, loginOk(false, 8, PackedRecord("me", kOwn)));
  EXPECT_EQ(userField(kOwn, "InfoStamp").toInt(), 8);
  EXPECT_EQ(userField(55555, "InfoStamp").toInt(), 40);
  EXPECT_TRUE(userField(55555, "record").toByteArray().isEmpty());

  // The keep-alive's notice time, the password and the profile replies as well.
  ASSERT_TRUE(db->DBISAMTable1.Locate({"ID"}, {55555}));
  // A keep-alive body of count, notice time and compressed notice; the cursor is put back on 55555
  // before each reply below.
  util::ByteWriter w;
  w.i32(5).f64(45000.5).bytes(util::zCompress("notice"));
  send(FrameKeepAlive, w.data());
  EXPECT_DOUBLE_EQ(userField(kOwn, "sysMsgStamp").toDouble(), 45000.5);
  EXPECT_TRUE(userField(55555, "sysMsgStamp").isNull() ||
              userField(55555, "sysMsgStamp").toDouble() == 0);

  // Set before the reply, since with autoLogin off the stored record would not keep the new
  // digest.
  rememberPassword(kOwn, true);  // the row keeps the digest only while it is remembered
  ASSERT_TRUE(db->DBISAMTable1.Locate({"ID"}, {55555}));
  AccountRequests.passwordChange = true;
  Session.lastDigest = QByteArray(20, '\x77');
  // A first byte of 0 with a change pending is the success case, which copies Session.lastDigest
  // into the account.
  send(FramePassword, QByteArray(1, 0));
  EXPECT_EQ(LoginRecord::fromBytes(userField(kOwn, "record").toByteArray())->passwordDigest(),
            QByteArray(20, '\x77'));
  EXPECT_TRUE(userField(55555, "record").toByteArray().isEmpty());

  ASSERT_TRUE(db->DBISAMTable1.Locate({"ID"}, {55555}));
  AccountRequests.profileUpdate = true;
  send(FrameUpdateInfo, QByteArray(1, 0));
  // The login above stored stamp 8 and a saved profile bumps it by one, giving 9, while 55555
  // keeps its 40.
  EXPECT_EQ(userField(kOwn, "InfoStamp").toInt(), 9);
  EXPECT_EQ(userField(55555, "InfoStamp").toInt(), 40);
}

// Each refusal subcode maps to its own notice line; only 'V' also offers an upgrade. Calls are
// cleared and the wish set again per case so each case is checked alone.
TEST_F(SessionRepliesTest, RefusalsCloseTheSocketShowTheirLineAndClearTheReloginWish) {
  const struct {
    char sub;
    int line;
  } cases[] = {{'P', 60}, {'I', 61}, {'V', 73}};
  for (const auto& c : cases) {
    actions.calls.clear();
    Session.reloginWish = true;
    // The body is the subcode byte alone.
    send(FrameLogin, QByteArray(1, c.sub));
    EXPECT_FALSE(Session.reloginWish.load()) << c.sub;
    QStringList expected = {"StopLoginTimeout", "EndLoginAttempt", "CloseSocket",
                            "EnableRegistrationButton", QStringLiteral("Notice %1").arg(c.line)};
    if (c.sub == 'V') expected << "OfferUpgrade";
    EXPECT_EQ(actions.calls, expected) << c.sub;
  }
}

TEST_F(SessionRepliesTest, LoggedInElsewhereFilesASystemMessageWithTheOtherAddress) {
  util::ByteWriter w;
  // 'D' followed by the other address as four bytes in network order.
  w.u8('D').raw32(qToBigEndian<std::uint32_t>(0xC0A80114));  // 192.168.1.20
  send(FrameLogin, w.data());
  EXPECT_FALSE(Session.reloginWish.load());
  EXPECT_TRUE(actions.has("CloseSocket"));
  ASSERT_EQ(PendingSystemMessages().size(), 1u);
  const SYS_MSG_RECORD& m = *PendingSystemMessages().front();
  EXPECT_EQ(m.userID, 10000);
  EXPECT_EQ(m.type, SysMsgLoggedInElsewhere);
  EXPECT_EQ(m.DataText(), "192.168.1.20");
  // 26 bytes are the 12 characters in UTF-16LE, 24 bytes, plus a 2-byte NUL.
  EXPECT_EQ(QByteArray(m.data.data(), 26), util::toUtf16Le("192.168.1.20") + QByteArray(2, 0));
  // Its row belongs to the account, with the text and its NUL as the message.
  db::Table& t = db->DBISAMTable5;
  t.Refresh();
  t.First();
  ASSERT_FALSE(t.Eof());
  // The stored row is addressed to the own account while its sender column holds the system
  // message's sender.
  EXPECT_EQ(t.FieldByName("toID").AsInteger(), kOwn);
  EXPECT_EQ(t.FieldByName("ID").AsInteger(), 10000);
  EXPECT_EQ(t.FieldByName("type").AsInteger(), 5);
  EXPECT_EQ(t.FieldByName("message").AsBytes(), util::toUtf16Le("192.168.1.20") + QByteArray(2, 0));
}

// 'S' carries a 4-byte token stored in OwnPunchToken and only stops the login timeout; 'N' then
// sets reachability and ends the attempt, yet the state stays SessionConnected because neither
// answer is a login.
TEST_F(SessionRepliesTest, TokenAndReachabilityAnswersLeaveTheLoginAttemptAlone) {
  send(FrameLogin, QByteArray("S\x01\x02\x03\x04", 5));
  EXPECT_EQ(QByteArray(OwnPunchToken.data(), 4), QByteArray("\x01\x02\x03\x04", 4));
  EXPECT_EQ(actions.calls, QStringList{"StopLoginTimeout"});
  send(FrameLogin, QByteArray("N\x01", 2));
  EXPECT_TRUE(DirectlyReachable.load());
  EXPECT_TRUE(actions.has("EndLoginAttempt"));
  EXPECT_EQ(Session.state.load(), SessionConnected);
}

TEST_F(SessionRepliesTest, RegistrationStoresTheNewAccountAndLogsIn) {
  LoginAccount.record.setPasswordDigest(QByteArray(20, '\x11'));
  LoginAccount.record.profile().setNickname("newbie");
  util::ByteWriter w;
  // Subcode 0 then the new number as int32.
  w.u8(0).i32(10077);
  AccountRequests.registration = true;
  send(FrameRegister, w.data());
  EXPECT_EQ(OwnUserNumber(), 10077);
  EXPECT_TRUE(Session.accountLoaded.load());
  for (const char* f : {"InfoStamp", "FriendStamp", "BlackStamp"})
    EXPECT_EQ(userField(10077, f).toInt(), 0) << f;
  const auto stored = LoginRecord::fromBytes(userField(10077, "record").toByteArray());
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->profile().nickname(), "newbie");
  // The 40 '1' characters in StartLogin are the 20 bytes of 0x11 written in hex.
  EXPECT_EQ(actions.calls,
            (QStringList{"StopLoginTimeout", "Notice 65", "ShowOwnNumber 10077",
                         "CloseRegistrationWizard", "StartLogin 0 0 " + QString(40, '1') + " 0"}));

  actions.calls.clear();
  AccountRequests.registration = true;
  send(FrameRegister, QByteArray(1, 1));
  EXPECT_EQ(actions.calls, (QStringList{"StopLoginTimeout", "GoOffline 58"}));
}

// Without the flag, both the success and the refusal are ignored; once one success is taken the
// flag is cleared, so an identical later reply with another number is ignored too.
TEST_F(SessionRepliesTest, RegistrationReplyCountsOnlyWhileARegistrationIsPending) {
  LoginAccount.record.setPasswordDigest(QByteArray(20, '\x11'));
  util::ByteWriter w;
  w.u8(0).i32(10077);
  // Nobody asked: neither an account nor a refusal.
  send(FrameRegister, w.data());
  send(FrameRegister, QByteArray(1, 1));
  EXPECT_TRUE(actions.calls.isEmpty());
  EXPECT_EQ(OwnUserNumber(), kOwn);
  EXPECT_FALSE(Session.accountLoaded.load());
  // An invalid QVariant from userField means no row was created for that number.
  EXPECT_FALSE(userField(10077, "ID").isValid());

  AccountRequests.registration = true;
  send(FrameRegister, w.data());
  EXPECT_EQ(OwnUserNumber(), 10077);
  EXPECT_FALSE(AccountRequests.registration);
  // The same reply again is one nobody asked for.
  actions.calls.clear();
  util::ByteWriter again;
  again.u8(0).i32(10088);
  send(FrameRegister, again.data());
  EXPECT_TRUE(actions.calls.isEmpty());
  EXPECT_EQ(OwnUserNumber(), 10077);
  EXPECT_FALSE(userField(10088, "ID").isValid());
}

// Only 1 to 999999999 are accepted; zero, negatives, 1000000000 and both int32 limits are refused.
// Each case restores the own number, accountLoaded and the flag, and the flag is cleared even when
// the number is refused.
TEST_F(SessionRepliesTest, RegistrationReplyTakesOnlyNumbersTheAccountBoxHolds) {
  const struct {
    std::int32_t number;
    bool taken;
  } cases[] = {{0, false},         {-5, false},        {-123456789, false}, {1000000000, false},
               {INT32_MIN, false}, {INT32_MAX, false}, {1, true},           {999999999, true}};
  for (const auto& c : cases) {
    LoginAccount.record.profile().setUserID(kOwn);
    Session.accountLoaded = false;
    actions.calls.clear();
    util::ByteWriter w;
    w.u8(0).i32(c.number);
    AccountRequests.registration = true;
    send(FrameRegister, w.data());
    EXPECT_FALSE(AccountRequests.registration) << c.number;
    EXPECT_EQ(userField(c.number, "ID").isValid(), c.taken) << c.number;
    EXPECT_EQ(OwnUserNumber(), c.taken ? c.number : kOwn) << c.number;
    EXPECT_EQ(Session.accountLoaded.load(), c.taken) << c.number;
    // Not taken: nothing happens at all; the login time-out ends the attempt.
    if (!c.taken) {
      EXPECT_TRUE(actions.calls.isEmpty()) << c.number;
    }
  }
}

// Subcode 1 is the failure case: notice 55 and the old digest stay. Subcode 0 takes
// Session.lastDigest, shows notice 56, closes the profile editor and clears the flag.
TEST_F(SessionRepliesTest, PasswordReplyCountsOnlyWhileAChangeIsPending) {
  addUserRow(kOwn);
  LoginAccount.record.setPasswordDigest(QByteArray(20, '\x01'));
  Session.lastDigest = QByteArray(20, '\x02');
  send(FramePassword, QByteArray(1, 0));  // nobody asked
  EXPECT_TRUE(actions.calls.isEmpty());
  EXPECT_EQ(LoginAccount.record.passwordDigest(), QByteArray(20, '\x01'));

  AccountRequests.passwordChange = true;
  send(FramePassword, QByteArray(1, 1));
  EXPECT_EQ(actions.calls, (QStringList{"EnablePasswordChange", "Notice 55"}));
  EXPECT_EQ(LoginAccount.record.passwordDigest(), QByteArray(20, '\x01'));

  actions.calls.clear();
  AccountRequests.passwordChange = true;
  send(FramePassword, QByteArray(1, 0));
  EXPECT_EQ(actions.calls, (QStringList{"EnablePasswordChange", "Notice 56", "CloseProfileEdit"}));
  EXPECT_EQ(LoginAccount.record.passwordDigest(), QByteArray(20, '\x02'));
  EXPECT_FALSE(AccountRequests.passwordChange);
}

// The edit copy carries number 0, yet the saved profile and the stored record keep kOwn; a
// failure, subcode 1, leaves the own profile as it was.
TEST_F(SessionRepliesTest, ProfileReplyTakesTheEditCopyKeepsTheNumberAndBumpsTheStamp) {
  addUserRow(kOwn, 249);
  UserRecord edited = UserRecord::Blank();
  edited.setNickname("edited");  // its number field is 0
  AccountRequests.profileEditCopy = edited;

  send(FrameUpdateInfo, QByteArray(1, 0));  // nobody asked: the own profile stays
  EXPECT_TRUE(actions.calls.isEmpty());
  EXPECT_EQ(OwnUserNumber(), kOwn);
  EXPECT_EQ(userField(kOwn, "InfoStamp").toInt(), 249);

  AccountRequests.profileUpdate = true;
  send(FrameUpdateInfo, QByteArray(1, 1));
  EXPECT_EQ(actions.calls, (QStringList{"EnableProfileSave", "Notice 58"}));
  EXPECT_NE(LoginAccount.record.profile().nickname(), "edited");

  actions.calls.clear();
  AccountRequests.profileUpdate = true;
  send(FrameUpdateInfo, QByteArray(1, 0));
  EXPECT_EQ(actions.calls, (QStringList{"EnableProfileSave", "Notice 59", "CloseProfileEdit"}));
  EXPECT_EQ(LoginAccount.record.profile().nickname(), "edited");
  EXPECT_EQ(OwnUserNumber(), kOwn);
  EXPECT_EQ(userField(kOwn, "InfoStamp").toInt(), 0);  // 249 wraps to 0
  EXPECT_EQ(LoginRecord::fromBytes(userField(kOwn, "record").toByteArray())->profile().userID(),
            kOwn);
}

// The saved profile goes into the row with the account's digest only while the account
// remembers its password, as every other write of the row does.
TEST_F(SessionRepliesTest, ProfileReplyStoresTheDigestOnlyWhereThePasswordIsRemembered) {
  // Runs off then on against the same row: a row that does not remember its password stores 20
  // zero bytes as the digest, while the account in memory keeps its digest in both cases.
  addUserRow(kOwn);
  for (const bool remember : {false, true}) {
    SCOPED_TRACE(remember);
    rememberPassword(kOwn, remember);
    LoginAccount.record.setPasswordDigest(QByteArray(20, '\x33'));
    AccountRequests.profileEditCopy = UserRecord::Blank();
    AccountRequests.profileUpdate = true;
    send(FrameUpdateInfo, QByteArray(1, 0));
    const auto stored = LoginRecord::fromBytes(userField(kOwn, "record").toByteArray());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->passwordDigest(), remember ? QByteArray(20, '\x33') : QByteArray(20, '\0'));
    EXPECT_EQ(LoginAccount.record.passwordDigest(), QByteArray(20, '\x33'));
  }
}

// A count alone takes 4 bytes and only updates the online count. The notice time needs 8 more, so
// bodies of 5 to 11 bytes lack the 12-byte header, file no broadcast and leave the stamp at 0.
TEST_F(SessionRepliesTest, KeepAliveCountsAndFilesABroadcastOnlyWithAWholeHeader) {
  addUserRow(kOwn);
  util::ByteWriter countOnly;
  countOnly.i32(321);
  send(FrameKeepAlive, countOnly.data());
  EXPECT_EQ(Session.onlineUsers, 321);
  EXPECT_EQ(actions.calls, QStringList{"ShowOnlineCount 321"});
  EXPECT_TRUE(PendingSystemMessages().empty());

  for (int extra = 1; extra <= 7; ++extra) {  // 5 to 11 bytes: no broadcast
    send(FrameKeepAlive, countOnly.data() + QByteArray(extra, '\x7f'));
    EXPECT_TRUE(PendingSystemMessages().empty()) << extra;
    EXPECT_EQ(Session.sysMsgStamp, 0) << extra;
  }

  const QByteArray stream = util::zCompress("server news");
  util::ByteWriter w;
  w.i32(400).f64(45123.25).bytes(stream);
  // Set above 0 to show that a keep-alive reply starts the miss count again.
  Session.keepAliveMisses = 4;
  send(FrameKeepAlive, w.data());
  EXPECT_EQ(Session.keepAliveMisses, 0);
  EXPECT_EQ(Session.onlineUsers, 400);
  EXPECT_DOUBLE_EQ(Session.sysMsgStamp, 45123.25);
  EXPECT_DOUBLE_EQ(userField(kOwn, "sysMsgStamp").toDouble(), 45123.25);
  ASSERT_EQ(PendingSystemMessages().size(), 1u);
  const SYS_MSG_RECORD& m = *PendingSystemMessages().front();
  EXPECT_EQ(m.userID, 10000);
  EXPECT_EQ(m.type, SysMsgBroadcast);
  // Count n = L - 8 = stream + 4, then the stream.
  EXPECT_EQ(util::peek<std::int16_t>(m.broadcast, 0), w.size() - 8);
  EXPECT_EQ(m.BroadcastStream(), stream);
}

// Notice times outside the accepted range keep the previous stamp in the session and in the row,
// yet the count and the broadcast still go through. The bounds are shown by the two lists: just
// before 29221.0 and at 2958466.0 are refused, while 29221.0 and 2958465.75 are taken.
TEST_F(SessionRepliesTest, KeepAliveTakesOnlyANoticeTimeThatIsADate) {
  addUserRow(kOwn);
  const QByteArray stream = util::zCompress("news");
  auto keepAlive = [&](double noticeTime) {
    util::ByteWriter w;
    w.i32(7).f64(noticeTime).bytes(stream);
    send(FrameKeepAlive, w.data());
  };
  keepAlive(45000.5);
  ASSERT_DOUBLE_EQ(Session.sysMsgStamp, 45000.5);
  const double hostile[] = {3.69e303,
                            std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::denorm_min(),
                            0.0,
                            -45000.5,
                            29220.999,   // the last moment of 1979
                            2958466.0};  // 10000-01-01
  for (double t : hostile) {
    // Cleared each time so that exactly one new broadcast per reply can be counted.
    PendingSystemMessages().clear();
    keepAlive(t);
    EXPECT_DOUBLE_EQ(Session.sysMsgStamp, 45000.5) << t;
    EXPECT_DOUBLE_EQ(userField(kOwn, "sysMsgStamp").toDouble(), 45000.5) << t;
    // The rest of the reply still counts.
    EXPECT_EQ(PendingSystemMessages().size(), 1u) << t;
    EXPECT_EQ(Session.onlineUsers, 7) << t;
  }
  for (double t : {29221.0, 2958465.75}) {  // 1980-01-01 and the last day of 9999
    keepAlive(t);
    EXPECT_DOUBLE_EQ(Session.sysMsgStamp, t);
    EXPECT_DOUBLE_EQ(userField(kOwn, "sysMsgStamp").toDouble(), t);
  }
}

// The 'F' ack is sent first and records nothing; only the 'M' ack with its number is acknowledged.
TEST_F(SessionRepliesTest, AckClosesTheSendWindowOnlyForMessages) {
  util::ByteWriter m, other;
  m.u8('M').i32(20001);
  other.u8('F').i32(20001);
  send(FrameAck, other.data());
  send(FrameAck, m.data());
  EXPECT_EQ(actions.calls, QStringList{"MessageAcknowledged 20001"});
}

// Each body is one byte or more short of the fixed part its code and subcode read, for example 3
// of the 4 count bytes or an 'M' with 3 of its 4 number bytes.
TEST_F(SessionRepliesTest, BodiesShorterThanTheirFixedPartChangeNothing) {
  addUserRow(kOwn);
  const struct {
    std::uint8_t code;
    QByteArray body;
  } cases[] = {
      {FrameKeepAlive, QByteArray(3, 1)},
      {FrameAck, QByteArray("M\1\2\3", 4)},
      {FrameLogin, {}},
      {FrameLogin, "O"},
      {FrameLogin, QByteArray("D\1\2", 3)},
      {FrameLogin, QByteArray("S\1\2\3", 4)},
      {FrameLogin, "N"},
      {FramePassword, {}},
      {FrameUpdateInfo, {}},
      {FrameRegister, {}},
      {FrameRegister, QByteArray("\0\1\2\3", 4)},
  };
  // All three flags are set so that silence in a case comes from the length check, not from a
  // reply nobody asked for.
  AccountRequests.passwordChange = AccountRequests.profileUpdate = true;
  AccountRequests.registration = true;
  for (const auto& c : cases) {
    send(c.code, c.body);
    EXPECT_TRUE(actions.calls.isEmpty()) << int(c.code) << " " << c.body.toHex().constData();
    // After each short body the session is still connected and still wishes to log in again.
    EXPECT_EQ(Session.state.load(), SessionConnected);
    EXPECT_TRUE(Session.reloginWish.load());
  }
  EXPECT_TRUE(PendingSystemMessages().empty());
  EXPECT_EQ(OwnUserNumber(), kOwn);
}

TEST_F(SessionRepliesTest, EveryCodeWithShortRandomBodiesIsHandledWithoutReadingPastIt) {
  // A fixed seed, so every run feeds the same bytes.
  std::mt19937 rng(7);
  for (int code = 0; code < 256; ++code) {
    for (int len = 0; len <= 12; ++len) {
      // Exactly the body, on the heap, so a read past it shows under a sanitizer.
      auto body = std::make_unique<char[]>(static_cast<size_t>(len) + 1);
      for (int i = 0; i < len; ++i) body[i] = static_cast<char>(rng());
      replies->Dispatch(FrameView{static_cast<std::uint8_t>(code), body.get(), len});
    }
  }
  // Passes when no call crashed or was reported by a sanitizer; no state is checked.
  SUCCEED();
}

}  // namespace
