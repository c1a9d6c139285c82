// Calls through the stand-in server: the UDP registrations it learns addresses from, the
// address blocks it hands to both parties, and the answers it relays.
#include <QElapsedTimer>
#include <QThread>
#include <QUdpSocket>
#include <cstring>

#include "standinfixture.h"

namespace {

// The token followed, when a port is given, by that port low byte first (4242 = 0x1092 is sent as
// 92 10). Without a port the datagram is the token alone.
QByteArray registration(const QByteArray& token, std::optional<std::uint16_t> localPort) {
  QByteArray d = token;
  if (localPort)
    d.append(static_cast<char>(*localPort & 0xFF)).append(static_cast<char>(*localPort >> 8));
  return d;
}

}  // namespace

class StandinCall : public StandinFixture {
 protected:
  // Sends registrations from the socket until the server reports one for the user.
  bool registerUdp(QUdpSocket& s, const RawClient& c, std::optional<std::uint16_t> localPort) {
    // UDP is read by the server asynchronously, so the datagram is resent up to 50 times, 20 ms
    // apart, until the control query shows it. The ":port " match with a trailing space keeps port
    // 42 from matching 4242.
    for (int i = 0; i < 50; ++i) {
      s.writeDatagram(registration(c.token(), localPort), QHostAddress::LocalHost,
                      server_->udpPort());
      const QStringList r = server_->control(QString("udp %1").arg(c.number()));
      if (!r.isEmpty() && r[0].startsWith("public=") &&
          r[0].contains(QString(":%1 ").arg(s.localPort())))
        return true;
      QThread::msleep(20);
    }
    return false;
  }
};

TEST_F(StandinCall, BlocksCarryThePublicPortsTheRegistrationsCameFrom) {
  const std::int32_t a = newAccount("alice", "pw");
  const std::int32_t b = newAccount("bob", "pw");
  auto ca = loggedIn(a, "pw");
  auto cb = loggedIn(b, "pw");
  QUdpSocket ua, ub;
  ASSERT_TRUE(ua.bind(QHostAddress::LocalHost, 0));
  ASSERT_TRUE(ub.bind(QHostAddress::LocalHost, 0));
  // Alice names a local port other than the one the server sees: the block keeps both.
  ASSERT_TRUE(registerUdp(ua, *ca, 4242));
  ASSERT_TRUE(registerUdp(ub, *cb, ub.localPort()));
  ca->send(fc::VideoPort, QByteArray("\x39\x30", 2));  // 12345
  ca->send(fc::CallRequest, int32Bytes(b));

  auto req = cb->waitFor(fc::CallRequest);
  ASSERT_TRUE(req);
  // After the 26-byte block comes the caller's nickname in UTF-16LE plus a zero unit: "alice" is 5
  // units, 10 bytes, plus 2.
  ASSERT_EQ(req->body.size(), 26 + 2 * 5 + 2);
  const QByteArray block = req->body.left(26);
  EXPECT_EQ(valueAt<std::int32_t>(block, 0), a);
  EXPECT_EQ(block.mid(4, 4), QByteArray("\x7f\x00\x00\x01", 4)) << "public address";
  EXPECT_EQ(block.mid(8, 4), QByteArray("\x7f\x00\x00\x01", 4)) << "private address";
  EXPECT_EQ(valueAt<std::uint16_t>(block, 16), ua.localPort()) << "public port";
  EXPECT_EQ(valueAt<std::uint16_t>(block, 18), 4242) << "private port";
  EXPECT_EQ(valueAt<std::uint16_t>(block, 20), 12345) << "fixed video port";
  EXPECT_EQ(block.mid(22, 4), ca->token());
  EXPECT_EQ(req->body.mid(26), QByteArray("a\0l\0i\0c\0e\0\0\0", 12));

  cb->send(fc::CallSignal, QByteArray("y") + int32Bytes(a));
  auto yes = ca->waitFor(fc::CallSignal);
  ASSERT_TRUE(yes);
  // The callee's answer comes back as the sub-code plus the callee's 26-byte block, so every block
  // field moves by one byte: public port at 17, private port at 19, token at 23.
  ASSERT_EQ(yes->body.size(), 27);
  EXPECT_EQ(yes->body[0], 'y');
  EXPECT_EQ(valueAt<std::int32_t>(yes->body, 1), b);
  EXPECT_EQ(valueAt<std::uint16_t>(yes->body, 17), ub.localPort());
  EXPECT_EQ(valueAt<std::uint16_t>(yes->body, 19), ub.localPort());
  EXPECT_EQ(yes->body.mid(23, 4), cb->token());
  // This only sees datagrams that have already arrived by the time the TCP replies were read.
  EXPECT_FALSE(ua.hasPendingDatagrams() || ub.hasPendingDatagrams())
      << "the server never answers over UDP";
}

TEST_F(StandinCall, RegistrationFromAnotherPortThanNamedMakesTheClientUnreachable) {
  const std::int32_t a = newAccount("alice", "pw");
  auto ca = loggedIn(a, "pw");
  ASSERT_EQ(ca->lastLoginReply().body[1], 1);
  QUdpSocket u;
  ASSERT_TRUE(u.bind(QHostAddress::LocalHost, 0));
  // XOR with 1 flips the lowest bit, so the named port differs from the real one by exactly one
  // (for example 50001 becomes 50000).
  ASSERT_TRUE(registerUdp(u, *ca, static_cast<std::uint16_t>(u.localPort() ^ 1)));
  // Matching the prefix "N" keeps any other Login frame from being taken here.
  auto n = ca->waitFor(fc::Login, "N");
  ASSERT_TRUE(n);
  EXPECT_EQ(n->body, QByteArray("N\x00", 2));
  ASSERT_TRUE(registerUdp(u, *ca, u.localPort()));
  n = ca->waitFor(fc::Login, "N");
  ASSERT_TRUE(n);
  EXPECT_EQ(n->body, QByteArray("N\x01", 2));
}

TEST_F(StandinCall, RefusalIsRelayedAndASecondAnswerDropped) {
  const std::int32_t a = newAccount("alice", "pw");
  const std::int32_t b = newAccount("bob", "pw");
  auto ca = loggedIn(a, "pw");
  auto cb = loggedIn(b, "pw");
  ca->send(fc::CallRequest, int32Bytes(b));
  ASSERT_TRUE(cb->waitFor(fc::CallRequest));
  cb->send(fc::CallSignal, QByteArray("n") + int32Bytes(a));
  auto no = ca->waitFor(fc::CallSignal);
  ASSERT_TRUE(no);
  EXPECT_EQ(no->body, QByteArray("n") + int32Bytes(b));
  cb->send(fc::CallSignal, QByteArray("y") + int32Bytes(a));
  // cb's sync makes sure the server has handled the second answer; ca's sync then proves anything
  // relayed to alice would already be queued.
  ASSERT_TRUE(cb->sync());
  ASSERT_TRUE(ca->sync());
  EXPECT_FALSE(ca->hasQueued(fc::CallSignal));
}

TEST_F(StandinCall, OfflineAndBusyCalleesAreAnsweredByTheServer) {
  const std::int32_t a = newAccount("alice", "pw");
  const std::int32_t b = newAccount("bob", "pw");
  auto ca = loggedIn(a, "pw");
  ca->send(fc::CallRequest, int32Bytes(b));
  auto r = ca->waitFor(fc::CallSignal);
  ASSERT_TRUE(r);
  // With bob logged out, the server itself answers 'o' plus the callee's number.
  EXPECT_EQ(r->body, QByteArray("o") + int32Bytes(b));

  auto cb = loggedIn(b, "pw");
  cb->send(fc::CallState, "B");
  // The sync makes sure the server has applied the new call state before alice's next request.
  ASSERT_TRUE(cb->sync());
  ca->send(fc::CallRequest, int32Bytes(b));
  r = ca->waitFor(fc::CallSignal);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->body, QByteArray("b") + int32Bytes(b));
  // State "I" followed by 11 zero bytes lifts the busy state, so the next request reaches bob.
  cb->send(fc::CallState, QByteArray("I") + QByteArray(11, '\0'));
  ASSERT_TRUE(cb->sync());
  ca->send(fc::CallRequest, int32Bytes(b));
  EXPECT_TRUE(cb->waitFor(fc::CallRequest));
}

TEST_F(StandinCall, DatagramsWithUnknownTokensOrSizesAreIgnored) {
  const std::int32_t a = newAccount("alice", "pw");
  auto ca = loggedIn(a, "pw");
  QUdpSocket u;
  ASSERT_TRUE(u.bind(QHostAddress::LocalHost, 0));
  // A 4-byte token nobody owns, followed by 7 bytes that are neither 4 nor 6 bytes long, the only
  // sizes registration() produces.
  u.writeDatagram(QByteArray("\x01\x02\x03\x04", 4), QHostAddress::LocalHost, server_->udpPort());
  u.writeDatagram(ca->token() + "xyz", QHostAddress::LocalHost, server_->udpPort());
  // A good one after them: once it is seen, the two before it have been read too.
  QUdpSocket good;
  ASSERT_TRUE(good.bind(QHostAddress::LocalHost, 0));
  ASSERT_TRUE(registerUdp(good, *ca, std::nullopt));
  const QStringList r = server_->control(QString("udp %1").arg(a));
  // Exactly one line proves neither bad datagram created an entry; "private-port=0" follows from
  // registering without a local port.
  ASSERT_EQ(r.size(), 1);
  EXPECT_TRUE(r[0].contains(QString(":%1 ").arg(good.localPort()))) << r[0].toStdString();
  EXPECT_TRUE(r[0].contains("private-port=0"));
}
