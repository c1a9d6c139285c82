// Malformed frames: each one closes the connection that sent it, and only that one; the
// server goes on serving the others. Also the framing edge cases of split and joined frames.
#include "standinfixture.h"

namespace {

// Shorthand for the deflate helper, for table rows that need a compressed stream.
QByteArray z(const QByteArray& data) {
  return deflateForTest(data);
}

// One table row. loggedIn says whether the bytes follow a completed login or are the first thing
// sent, and bytes is the whole raw frame, header included.
struct BadFrame {
  const char* name;
  bool loggedIn;  // sent after a login, or as the first frame
  QByteArray bytes;
  friend void PrintTo(const BadFrame& c, std::ostream* os) { *os << c.name; }
};

// after and before both wrap code and body with frameBytes; they differ only in the loggedIn flag.
BadFrame after(const char* name, std::uint8_t code, const QByteArray& body) {
  return {name, true, frameBytes(code, body)};
}
BadFrame before(const char* name, std::uint8_t code, const QByteArray& body) {
  return {name, false, frameBytes(code, body)};
}

// A full registration body: two leading bytes, the password digest and a compressed test record.
// The table keeps its first 22 bytes and appends broken or wrongly sized record streams.
QByteArray validRegistration() {
  return QByteArray("\x01\x02", 2) + passwordDigest("pw") + z(testRecord("new"));
}

// Rows cover framing and codes, frames that need a login, login and registration bodies, and
// session, message, search, contact and call frames.
std::vector<BadFrame> badFrames() {
  // peer is 10001, which the test asserts is the victim's own number, so frames that name a user
  // name a registered one.
  const QByteArray peer = int32Bytes(10001);
  // Two rows write the header by hand so the declared length can disagree with the bytes that
  // follow. A QByteArray built from a plain literal stops at the first zero byte, which is why
  // rows carrying zeros pass explicit lengths. One text row written with "a\0" therefore appends
  // only "a". The record rows inflate to 481 and 483 bytes, one either side of the 482-byte record
  // the other tests use.
  return {
      // Framing and codes.
      after("unknownCode", 200, {}),
      after("codeZero", 0, "x"),
      after("codeAbove118", 119, {}),
      {"declaredLengthTooLong", true, QByteArray("M\xfe\x2e", 3) + QByteArray(100, 'x')},
      {"declaredLengthTooLongBeforeLogin", false, QByteArray("L\xff\xff", 3)},
      before("unknownCodeBeforeLogin", 7, {}),
      // Frames that need a login.
      before("messageBeforeLogin", fc::Message, peer + messageStream("hi")),
      before("keepAliveBeforeLogin", fc::KeepAlive, {}),
      before("searchBeforeLogin", fc::Search, "c\x18"),
      // Login and registration bodies.
      before("loginShort", fc::Login, RawClient::loginBody(10001, passwordDigest("pw")).left(41)),
      before("loginLong", fc::Login, RawClient::loginBody(10001, passwordDigest("pw")) + "x"),
      after("secondLoginOnOneConnection", fc::Login,
            RawClient::loginBody(10001, passwordDigest("pw"))),
      before("registrationShort", fc::Register, validRegistration().left(22)),
      before("registrationBadZlib", fc::Register, validRegistration().left(22) + "garbage!"),
      before("registrationRecordShort", fc::Register,
             validRegistration().left(22) + z(QByteArray(481, 'a'))),
      before("registrationRecordLong", fc::Register,
             validRegistration().left(22) + z(QByteArray(483, 'a'))),
      after("registrationWhileLoggedIn", fc::Register, validRegistration()),
      // Session frames.
      after("keepAliveWithBody", fc::KeepAlive, "x"),
      after("presenceOutOfRange", fc::Presence, "\x03"),
      after("presenceTwoBytes", fc::Presence, QByteArray(2, '\0')),
      after("callStateUnknown", fc::CallState, "X"),
      after("callStateIdleWithGarbage", fc::CallState, QByteArray("I") + QByteArray(11, 'z')),
      after("callStateIdleShort", fc::CallState, QByteArray("I") + QByteArray(10, '\0')),
      after("videoPortShort", fc::VideoPort, "\x01"),
      after("devicesLong", fc::Devices, "\x02\x04"),
      after("passwordShort", fc::Password, QByteArray(39, 'p')),
      after("profileUpdateBadZlib", fc::UpdateInfo, "not a zlib stream"),
      after("profileUpdateEmpty", fc::UpdateInfo, {}),
      after("profileUpdateWrongSize", fc::UpdateInfo, z(QByteArray(100, 'a'))),
      after("profileUpdateTooLarge", fc::UpdateInfo, z(QByteArray(600, 'a'))),
      // Messages and search.
      after("messageShort", fc::Message, peer),
      after("messageBadZlib", fc::Message, peer + "\x78\x9c garbage"),
      after("messageCutStream", fc::Message, peer + messageStream("hello there").chopped(5)),
      after("messageBodyTooLarge", fc::Message, peer + z(QByteArray(1201, 'a'))),
      after("searchEmpty", fc::Search, {}),
      after("searchUnknownSubCode", fc::Search, "x\x18"),
      after("searchWithoutFilter", fc::Search, "c"),
      after("searchAreaWithoutNul", fc::Search, QByteArray("c\x18", 2) + QByteArray("a\0b\0", 4)),
      after("searchAreaOddLength", fc::Search, QByteArray("c\x18", 2) + QByteArray("a\0\0", 3)),
      after("customSearchCriterion4", fc::Search, QByteArray("C\x04", 2) + peer),
      after("customSearchNumberShort", fc::Search, QByteArray("C\x01", 2) + peer.left(3)),
      after("customSearchNumberLong", fc::Search, QByteArray("C\x01", 2) + peer + "x"),
      after("customSearchNicknameWithoutNul", fc::Search, QByteArray("C\x02", 2) + "a\0"),
      after("customSearchEmailTooLong", fc::Search,
            QByteArray("C\x03", 2) + QByteArray(40, 'x') + QByteArray(1, '\0')),
      after("customSearchEmailWithoutNul", fc::Search, QByteArray("C\x03", 2) + "a@b.c"),
      // Contact frames.
      after("userInfoEmpty", fc::UserInfo, {}),
      after("userInfoNotWholeNumbers", fc::UserInfo, peer + "x"),
      after("userInfoSixteenNumbers", fc::UserInfo, peer.repeated(16)),
      after("profileShort", fc::Profile, peer.left(3)),
      after("addFriendLong", fc::AddFriend, peer + "x"),
      after("toStrangersEmpty", fc::ToStrangers, {}),
      after("toBlackListLong", fc::ToBlackList, peer + peer),
      after("authRequestWithoutNul", fc::AuthRequest, peer + QByteArray("a\0b\0", 4)),
      after("authRequestOddLength", fc::AuthRequest, peer + QByteArray("a\0\0", 3)),
      after("authRequestShort", fc::AuthRequest, peer),
      after("authAnswerUnknownValue", fc::AuthAnswer, QByteArray("\x07", 1) + peer),
      after("authAnswerShort", fc::AuthAnswer, QByteArray(1, '\0') + peer.left(3)),
      // Call frames.
      after("callRequestShort", fc::CallRequest, peer.left(2)),
      after("callSignalUnknownSubCode", fc::CallSignal, QByteArray("q") + peer),
      after("callSignalLong", fc::CallSignal, QByteArray("y") + peer + "x"),
  };
}

}  // namespace

// Each table row runs once with its own fixture.
class StandinMalformed : public StandinFixture, public ::testing::WithParamInterface<BadFrame> {};

TEST_P(StandinMalformed, ClosesOnlyTheSendersConnection) {
  const BadFrame& tc = GetParam();
  const std::int32_t victim = newAccount("victim", "pw");
  const std::int32_t bystander = newAccount("bystander", "pw");
  // The table's numbers and login bodies use 10001, so the victim must be the first account
  // registered in the fresh server.
  ASSERT_EQ(victim, 10001);
  // The bystander logs in first and must still be served after the victim's connection closes.
  auto other = loggedIn(bystander, "pw");
  auto c = tc.loggedIn ? loggedIn(victim, "pw") : connected();
  if (tc.loggedIn) {
    // The sync completes the login exchange, so the bad frame is judged in the logged-in state.
    ASSERT_TRUE(c->sync());
  }
  // sendRaw writes the bytes untouched, so framing errors reach the server exactly as built.
  c->sendRaw(tc.bytes);
  EXPECT_TRUE(c->waitClosed()) << "the connection stays open";

  other->send(fc::KeepAlive, {});
  EXPECT_TRUE(other->waitFor(fc::KeepAlive)) << "the server no longer answers the others";
  // Only the bystander stays in the online list, so closing the connection also ended the victim's
  // session. A fresh login then shows that the account is still usable.
  EXPECT_EQ(server_->control("online"),
            QStringList{QString("%1 presence=0 busy=0").arg(bystander)});
  // And the victim may come back.
  EXPECT_EQ(connected()->login(victim, "pw"), 'O');
}

// The row names become the test names.
INSTANTIATE_TEST_SUITE_P(Table, StandinMalformed, ::testing::ValuesIn(badFrames()),
                         [](const auto& info) { return std::string(info.param.name); });

class StandinFraming : public StandinFixture {};

TEST_F(StandinFraming, FramesSplitIntoSingleBytesAndJoinedInOneWriteAreAllHandled) {
  const std::int32_t a = newAccount("alice", "pw");
  auto c = connected();
  // The login frame is written one byte per write, so the server has to gather a frame across many
  // reads.
  const QByteArray login = frameBytes(fc::Login, RawClient::loginBody(a, passwordDigest("pw")));
  for (char byte : login) c->sendRaw(QByteArray(1, byte));
  ASSERT_TRUE(c->waitFor(fc::Login, "O"));
  // One write carries two complete keep-alives and the first two bytes of a Profile frame. Both
  // keep-alives must be answered while the Profile frame is still incomplete, and the remaining
  // bytes sent next complete it.
  c->sendRaw(frameBytes(fc::KeepAlive, {}) + frameBytes(fc::KeepAlive, {}) +
             frameBytes(fc::Profile, int32Bytes(a)).left(2));
  EXPECT_TRUE(c->waitFor(fc::KeepAlive));
  EXPECT_TRUE(c->waitFor(fc::KeepAlive));
  c->sendRaw(frameBytes(fc::Profile, int32Bytes(a)).mid(2));
  EXPECT_TRUE(c->waitFor(fc::Profile));
}

TEST_F(StandinFraming, TheLargestFrameIsAcceptedAndTheLogShowsWhatCame) {
  const std::int32_t a = newAccount("alice", "pw");
  const std::int32_t b = newAccount("bob", "pw");
  auto ca = loggedIn(a, "pw");
  auto cb = loggedIn(b, "pw");
  // 4 + 11,992 + 2 = 11,998 would not fit; 11,996 is the largest even request that does.
  QByteArray body = int32Bytes(b) + QByteArray(11990, 'a') + QByteArray(2, '\0');
  // The body is the 4-byte target, 11,990 bytes of text (5,995 UTF-16 units) and the two-byte
  // terminator.
  ASSERT_EQ(body.size(), 11996);
  ca->send(fc::AuthRequest, body);
  // Of the 5,995 units, the relayed copy keeps 24.
  auto req = cb->waitFor(fc::AuthRequest);
  ASSERT_TRUE(req);
  EXPECT_EQ(req->body.size(), 4 + 24 * 2 + 2) << "the text is cut to what a client shows";

  // clear-log answers with no lines, so the log read afterwards holds only what follows.
  ASSERT_EQ(server_->control("clear-log"), QStringList{});
  ca->send(fc::KeepAlive, {});
  ASSERT_TRUE(ca->waitFor(fc::KeepAlive));
  const QStringList log = server_->control(QString("log %1").arg(a));
  ASSERT_EQ(log.size(), 1);
  // The single entry is the keep-alive just sent; its line ends with the sender's number and the
  // fixed text the test expects for that frame.
  EXPECT_TRUE(log[0].endsWith(QString(" user=%1 030000").arg(a))) << log[0].toStdString();
}

TEST_F(StandinFraming, InjectedBytesReachTheUserAsTheyStand) {
  const std::int32_t a = newAccount("alice", "pw");
  auto c = loggedIn(a, "pw");
  // The control channel takes a complete frame as hex text, and the server passes it on unchanged.
  const QString frame = QString::fromLatin1(frameBytes(fc::UserNotice, int32Bytes(a)).toHex());
  ASSERT_EQ(server_->control(QString("inject %1 %2").arg(a).arg(frame)), QStringList{});
  auto f = c->waitFor(fc::UserNotice);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->body, int32Bytes(a));
  // An inject for a number that is not online answers with one error line instead of an empty
  // list.
  EXPECT_EQ(server_->control("inject 99999 00"), QStringList{"ERR user not online"});
}
