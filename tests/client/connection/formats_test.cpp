// The byte formats of the session and the UDP registration, and the reading of a proxy's
// answer to CONNECT, without a server.
#include <gtest/gtest.h>

#include "client/core/accountoptions.h"
#include "client/core/connection.h"
#include "client/core/mainwindow.h"
#include "client/core/session.h"
#include "client/media/peeraddress.h"
#include "client/media/udpregistration.h"
#include "sessionfixture.h"

namespace {

// The first byte of the 42-byte body mixes the device bits with the status: only bits 0x06 of the
// devices survive (0xFF gives 0x06); away adds 0x01 (0x04 becomes 0x05), and invisible adds 0xF0
// (0x02 becomes 0xF2).
TEST(LoginFrameBodyTest, StatusAndDeviceBitsShareTheFlagsByte) {
  const struct {
    std::uint8_t devices, status, flags;
  } cases[] = {{0x00, PresenceOnline, 0x00},
               {0x06, PresenceOnline, 0x06},
               {0x02, PresenceInvisible, 0xF2},
               {0x04, PresenceAway, 0x05},
               {0xFF, PresenceOnline, 0x06}};
  for (const auto& c : cases) {
    const QByteArray b =
        LoginFrameBody(c.devices, c.status, 0, 1, 2, 0, QByteArray(20, 'x'), 0, 0, 0, 0.0);
    ASSERT_EQ(b.size(), 42);
    EXPECT_EQ(static_cast<std::uint8_t>(b[0]), c.flags) << int(c.devices) << ' ' << int(c.status);
  }
}

TEST(LoginFrameBodyTest, AShortDigestIsPaddedSoTheStampsStayInPlace) {
  // The digest field is 20 bytes from offset 11; "abc" is followed by 17 zero bytes, so the three
  // stamp bytes still start at offset 31.
  const QByteArray b = LoginFrameBody(0, 0, 0x0100007f, 1, 2, 10001, "abc", 1, 2, 3, 1.5);
  ASSERT_EQ(b.size(), 42);
  EXPECT_EQ(b.mid(11, 20), QByteArray("abc") + QByteArray(17, '\0'));
  EXPECT_EQ(b.mid(31, 3), QByteArray("\x01\x02\x03"));
}

TEST(HttpConnectRequestTest, WithoutAUserOnlyTheRequestLineAndAnEmptyLine) {
  // Without a user, no authorisation header is written and the password is ignored.
  EXPECT_EQ(HttpConnectRequest("im.example.org", 443, {}, "ignored"),
            "CONNECT im.example.org:443 HTTP/1.0\r\n\r\n");
}

TEST(HttpConnectRequestTest, WithAUserABasicAuthorisation) {
  // The HTTP Basic scheme sends user and password, joined by a colon, in base64, in a
  // Proxy-Authorization header before the empty line.
  EXPECT_EQ(HttpConnectRequest("10.0.0.1", 8443, "bob", "s3cret"),
            "CONNECT 10.0.0.1:8443 HTTP/1.0\r\nProxy-Authorization: Basic Ym9iOnMzY3JldA==\r\n"
            "\r\n");
}

TEST(PeerAddressBlockTest, ReadsEveryFieldAndRefusesAShortBlock) {
  // The order is number, public address, private address, four reserved bytes, public port,
  // private port, SOCKS port and a four-byte token: 26 bytes in all.
  const QByteArray raw = QByteArray::fromHex(
      "11270000"
      "c0a80001"
      "0a000005"
      "deadbeef"
      "3930"
      "d204"
      "0000"
      "01020304");
  const auto b = PeerAddressBlock::parse(raw);
  ASSERT_TRUE(b);
  // Numbers and ports are little-endian (the bytes 39 30 give 12345), while the address bytes run
  // in the order of the dotted text.
  EXPECT_EQ(b->peerNumber, 10001);
  EXPECT_EQ(PeerAddressBlock::address(b->publicIP).toString(), "192.168.0.1");
  EXPECT_EQ(PeerAddressBlock::address(b->privateIP).toString(), "10.0.0.5");
  EXPECT_EQ(b->publicPort, 12345);
  EXPECT_EQ(b->privatePort, 1234);
  EXPECT_EQ(b->socksPort, 0);
  EXPECT_EQ(b->token.toBytes(), QByteArray("\x01\x02\x03\x04"));
  // Public and private addresses differ and the SOCKS port is 0, so the peer is not reachable from
  // outside.
  EXPECT_FALSE(b->reachableFromOutside());
  // The reserved bytes are not kept; everything else survives a round trip.
  EXPECT_EQ(PeerAddressBlock::parse(b->toBytes()), b);
  // Twenty-five bytes is one short of a block, and three bytes is one short of a token.
  EXPECT_FALSE(PeerAddressBlock::parse(raw.left(25)));
  EXPECT_FALSE(PunchToken::parse(QByteArray("\x01\x02\x03")));
}

TEST(PeerAddressBlockTest, ReachableWithTheSameAddressesOrAFixedPort) {
  // Reachable when both addresses are equal, or else when a SOCKS port is set.
  PeerAddressBlock b;
  b.publicIP = b.privateIP = 0x0100007f;
  EXPECT_TRUE(b.reachableFromOutside());
  b.privateIP = 0x0200007f;
  EXPECT_FALSE(b.reachableFromOutside());
  b.socksPort = 5000;
  EXPECT_TRUE(b.reachableFromOutside());
}

TEST(UdpRegistrationTest, FourOrSixBytes) {
  PunchToken t;
  // An empty token and no port give four zero bytes; a port adds two little-endian bytes after the
  // token.
  EXPECT_EQ(UdpRegistration::Build(t, std::nullopt), QByteArray(4, '\0'));
  t = *PunchToken::parse(QByteArray("\xAA\xBB\xCC\xDD"));
  EXPECT_EQ(UdpRegistration::Build(t, 0x1234), QByteArray("\xAA\xBB\xCC\xDD\x34\x12"));
}

TEST(AccountOptionsTest, DeviceIndexesFollowTheDevicesThereAre) {
  const struct {
    int index, count, expected;
  } cases[] = {{0, 2, 0}, {3, 2, 1}, {-1, 2, 0}, {-1, 0, -1}, {0, 0, -1}, {1, 3, 1}};
  for (const auto& c : cases)
    EXPECT_EQ(ClampDeviceIndex(c.index, c.count), c.expected) << c.index << '/' << c.count;
}

// The proxy's answer arrives in the receive buffer in pieces.
class ProxyReply : public ConnectionFixture {
 protected:
  // ConsumeProxyReply is tested from the state in which the session waits for the proxy's answer.
  void SetUp() override {
    ConnectionFixture::SetUp();
    Session.state.store(SessionConnectingHttp);
  }
  // Feeds the pieces one by one; returns after how many the answer was complete (0 = never).
  int feed(const QList<QByteArray>& pieces) {
    int n = 0;
    for (const QByteArray& p : pieces) {
      ++n;
      ServerReceiveBuffer.Append(p);
      if (ConsumeProxyReply()) return n;
    }
    return 0;
  }
};

TEST_F(ProxyReply, BothHttpVersionsOpenTheTunnelAndWhatFollowsIsKept) {
  const QByteArray frame = BuildServerFrame(FrameLogin, "S1234");
  // The answer is accepted on either HTTP version, with or without extra header lines or a reason
  // text, and even when the blank line that ends it is split between pieces.
  const QList<QList<QByteArray>> answers = {
      {"HTTP/1.0 200 Connection established\r\n\r\n" + frame},
      {"HTTP/1.1 200 Connection established\r\nProxy-agent: tinyproxy/1.11\r\n\r\n" + frame},
      {"HTTP/1.", "1 200 OK\r", "\nVia: x\r\n", "\r", "\n" + frame},
      {"HTTP/1.0 200\r\n\r\n" + frame},
  };
  for (const auto& pieces : answers) {
    ServerReceiveBuffer.Clear();
    Session.state.store(SessionConnectingHttp);
    EXPECT_EQ(feed(pieces), pieces.size()) << pieces.join("|");
    EXPECT_EQ(Session.state.load(), SessionConnected);
    // The frame that arrived behind the header stays in the buffer for the session to read.
    EXPECT_EQ(ServerReceiveBuffer.Peek(100), frame);
  }
  EXPECT_TRUE(noticeLines().isEmpty());
}

TEST_F(ProxyReply, AnIncompleteAnswerWaits) {
  // A 200 status line without the closing blank line is not yet an answer, so the state does not
  // change.
  EXPECT_EQ(feed({"HTTP/1.1 2", "00 OK\r\nVia: x\r\n"}), 0);
  EXPECT_EQ(Session.state.load(), SessionConnectingHttp);
}

TEST_F(ProxyReply, AnyOtherAnswerEndsTheAttemptWithTheConnectionLine) {
  // Any status other than exactly 200 is refused on the first piece, with no wait for the blank
  // line; 2000 does not count as 200, and text that is not HTTP at all is refused too.
  const QList<QByteArray> refusals = {"HTTP/1.1 403 Forbidden\r\n\r\n",
                                      "HTTP/1.0 407 Proxy Authentication Required\r\n",
                                      "HTTP/1.0 2000 odd\r\n\r\n", "SSH-2.0-x", "\x05\x00"};
  for (const QByteArray& r : refusals) {
    ServerReceiveBuffer.Clear();
    Session.state.store(SessionConnectingHttp);
    EXPECT_EQ(feed({r}), 1) << r;
    EXPECT_EQ(Session.state.load(), SessionClosed) << r;
    // After a refusal the buffer is emptied, and each attempt raises the same notice line.
    EXPECT_EQ(ServerReceiveBuffer.Fill(), 0);
  }
  EXPECT_EQ(noticeLines(), QList<int>(refusals.size(), 62));
}

}  // namespace
