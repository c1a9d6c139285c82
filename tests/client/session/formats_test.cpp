// The byte formats of the session and the UDP registration, and the reading of a proxy's
// answer to CONNECT, without a server.
#include <gtest/gtest.h>

#include "client/session/accountoptions.h"
#include "client/session/connection.h"
#include "client/mainwindow/mainwindow.h"
#include "client/session/session.h"
#include "client/calls/peeraddress.h"
#include "client/calls/udpregistration.h"

namespace {

// Each row gives device bits, a presence and the flags byte the 42-byte body must start with: the
// device bits are kept to 0x06, so 0xFF gives 0x06, and the presence adds its own bits, so 0x04
// with away gives 0x05 and 0x02 with invisible gives 0xF2.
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

// The digest field is 20 bytes from offset 11, so "abc" is followed by 17 zero bytes and the three
// stamps passed as 1, 2, 3 still land at offsets 31 to 33.
TEST(LoginFrameBodyTest, AShortDigestIsPaddedSoTheStampsStayInPlace) {
  const QByteArray b = LoginFrameBody(0, 0, 0x0100007f, 1, 2, 10001, "abc", 1, 2, 3, 1.5);
  ASSERT_EQ(b.size(), 42);
  EXPECT_EQ(b.mid(11, 20), QByteArray("abc") + QByteArray(17, '\0'));
  EXPECT_EQ(b.mid(31, 3), QByteArray("\x01\x02\x03"));
}

// An empty user drops both the password and the Proxy-Authorization header.
TEST(HttpConnectRequestTest, WithoutAUserOnlyTheRequestLineAndAnEmptyLine) {
  EXPECT_EQ(HttpConnectRequest("im.example.org", 443, {}, "ignored"),
            "CONNECT im.example.org:443 HTTP/1.0\r\n\r\n");
}

// With a user, a single Basic Proxy-Authorization header comes before the closing blank line.
TEST(HttpConnectRequestTest, WithAUserABasicAuthorisation) {
  EXPECT_EQ(HttpConnectRequest("10.0.0.1", 8443, "bob", "s3cret"),
            "CONNECT 10.0.0.1:8443 HTTP/1.0\r\nProxy-Authorization: Basic Ym9iOnMzY3JldA==\r\n"
            "\r\n");
}

TEST(PeerAddressBlockTest, ReadsEveryFieldAndRefusesAShortBlock) {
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
  EXPECT_EQ(b->peerNumber, 10001);
  EXPECT_EQ(PeerAddressBlock::address(b->publicIP).toString(), "192.168.0.1");
  EXPECT_EQ(PeerAddressBlock::address(b->privateIP).toString(), "10.0.0.5");
  EXPECT_EQ(b->publicPort, 12345);
  EXPECT_EQ(b->privatePort, 1234);
  EXPECT_EQ(b->socksPort, 0);
  EXPECT_EQ(b->token.toBytes(), QByteArray("\x01\x02\x03\x04"));
  // The public and private addresses differ and there is no fixed port, so the peer counts as not
  // reachable.
  EXPECT_FALSE(b->reachableFromOutside());
  // The reserved bytes are not kept; everything else survives a round trip.
  EXPECT_EQ(PeerAddressBlock::parse(b->toBytes()), b);
  // A block five bytes short of 30 is refused, and so is a three-byte token.
  EXPECT_FALSE(PeerAddressBlock::parse(raw.left(25)));
  EXPECT_FALSE(PunchToken::parse(QByteArray("\x01\x02\x03")));
}

// Equal public and private addresses make the peer reachable, and so does a non-zero socksPort
// even when the addresses differ.
TEST(PeerAddressBlockTest, ReachableWithTheSameAddressesOrAFixedPort) {
  PeerAddressBlock b;
  b.publicIP = b.privateIP = 0x0100007f;
  EXPECT_TRUE(b.reachableFromOutside());
  b.privateIP = 0x0200007f;
  EXPECT_FALSE(b.reachableFromOutside());
  b.socksPort = 5000;
  EXPECT_TRUE(b.reachableFromOutside());
}

// A default token gives four zero bytes. A port adds two more bytes, low byte first, so 0x1234
// becomes 34 12.
TEST(UdpRegistrationTest, FourOrSixBytes) {
  PunchToken t;
  EXPECT_EQ(UdpRegistration::Build(t, std::nullopt), QByteArray(4, '\0'));
  t = *PunchToken::parse(QByteArray("\xAA\xBB\xCC\xDD"));
  EXPECT_EQ(UdpRegistration::Build(t, 0x1234), QByteArray("\xAA\xBB\xCC\xDD\x34\x12"));
}

// An index past the end goes to the last device (3 of 2 gives 1) and a negative one goes to 0.
// With no devices the result is -1 whatever the index.
TEST(AccountOptionsTest, DeviceIndexesFollowTheDevicesThereAre) {
  const struct {
    int index, count, expected;
  } cases[] = {{0, 2, 0}, {3, 2, 1}, {-1, 2, 0}, {-1, 0, -1}, {0, 0, -1}, {1, 3, 1}};
  for (const auto& c : cases)
    EXPECT_EQ(ClampDeviceIndex(c.index, c.count), c.expected) << c.index << '/' << c.count;
}

}  // namespace
