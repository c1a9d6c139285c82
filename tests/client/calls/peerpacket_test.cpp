// The call's packets to the byte, and what the receiving side makes of any bytes.
#include "client/calls/peerpacket.h"

#include <gtest/gtest.h>

#include <cstring>

namespace peerpacket_test {

// Gives the four bytes of v in the order they lie in memory, which is how the expected headers
// below are spelled so that they match the builders' output byte for byte.
QByteArray Le32(std::int32_t v) {
  return QByteArray(reinterpret_cast<const char*>(&v), 4);
}
// The two-byte counterpart, used for the length field of audio and command packets.
QByteArray Le16(std::uint16_t v) {
  return QByteArray(reinterpret_cast<const char*>(&v), 2);
}

// Layouts checked: audio and command are a 4-byte type (2 or 4), a 2-byte length and the payload;
// video is type 3, a 4-byte length, the payload and one mode byte; data is type 5, a kind byte, a
// 4-byte length and the payload.
TEST(PeerPacket, EachTypeIsBuiltToTheByte) {
  EXPECT_EQ(BuildPeerAudioPacket("0123456789", 10), Le32(2) + Le16(10) + "0123456789");
  EXPECT_EQ(BuildPeerAudioPacket(nullptr, 0), Le32(2) + Le16(0));
  // The mode byte follows the frame rather than sitting in the header, and an empty frame still
  // carries it.
  EXPECT_EQ(BuildPeerVideoPacket(PeerVideoMode(2, true), "abc", 3), Le32(3) + Le32(3) + "abc\x05");
  EXPECT_EQ(BuildPeerVideoPacket(PeerVideoMode(4, false), "", 0), Le32(3) + Le32(0) + "\x08");
  EXPECT_EQ(BuildPeerCommandPacket("Ry", 2), Le32(4) + Le16(2) + "Ry");
  EXPECT_EQ(BuildPeerDataPacket('F', "xyz", 3), Le32(5) + "F" + Le32(3) + "xyz");
}

// The limits follow from the 6-byte header: audio takes at most 1022 payload bytes (6 + 1022 =
// 1028 in all) and a command at most 1798 (1804). One byte more, a negative length, or a null
// payload with a non-zero length yields an empty array.
TEST(PeerPacket, BuildersRefuseWhatTheirRoomCannotHold) {
  const QByteArray big(2000, 'b');
  EXPECT_EQ(BuildPeerAudioPacket(big.constData(), 1022).size(), 1028);
  EXPECT_TRUE(BuildPeerAudioPacket(big.constData(), 1023).isEmpty());
  EXPECT_EQ(BuildPeerCommandPacket(big.constData(), 1798).size(), 1804);
  EXPECT_TRUE(BuildPeerCommandPacket(big.constData(), 1799).isEmpty());
  EXPECT_TRUE(BuildPeerAudioPacket(big.constData(), -1).isEmpty());
  EXPECT_TRUE(BuildPeerVideoPacket(0, big.constData(), -5).isEmpty());
  EXPECT_TRUE(BuildPeerDataPacket('S', big.constData(), -1).isEmpty());
  EXPECT_TRUE(BuildPeerDataPacket('S', nullptr, 4).isEmpty());
}

// One row of the reading table; n is compared only when the verdict is Post.
struct ReadCase {
  const char* what;
  QByteArray bytes;
  PeerPacketVerdict verdict;
  std::int32_t n;
};

TEST(PeerPacket, ReceivedBytesAreReadWithinTheirRealSize) {
  const QByteArray audio = BuildPeerAudioPacket("0123456789", 10);
  const QByteArray video = BuildPeerVideoPacket(3, "frame", 5);
  const QByteArray command = BuildPeerCommandPacket("Ry", 2);
  const QByteArray data = BuildPeerDataPacket('S', "tile", 4);
  // Truncated or negative-length video gives DropVideo rather than Drop, while bytes past a whole
  // video packet are ignored and n stays 5. Types 1 and 7 are Unknown, and fewer than four bytes,
  // with no whole type, are dropped.
  const ReadCase cases[] = {
      {"audio", audio, PeerPacketVerdict::Post, 10},
      {"audio without speech", BuildPeerAudioPacket(nullptr, 0), PeerPacketVerdict::Post, 0},
      {"audio one byte short", audio.left(audio.size() - 1), PeerPacketVerdict::Drop, 0},
      {"audio header only in part", audio.left(5), PeerPacketVerdict::Drop, 0},
      {"video", video, PeerPacketVerdict::Post, 5},
      {"video with more after it", video + "wh", PeerPacketVerdict::Post, 5},
      {"video without its mode", video.left(video.size() - 1), PeerPacketVerdict::DropVideo, 0},
      {"video of negative length", Le32(3) + Le32(-1) + "x", PeerPacketVerdict::DropVideo, 0},
      {"video header only in part", video.left(7), PeerPacketVerdict::DropVideo, 0},
      {"command", command, PeerPacketVerdict::Post, 2},
      {"command one byte short", command.left(7), PeerPacketVerdict::Drop, 0},
      {"data", data, PeerPacketVerdict::Post, 4},
      {"data of negative length", Le32(5) + "S" + Le32(-100) + "abcd", PeerPacketVerdict::Drop, 0},
      {"data one byte short", data.left(data.size() - 1), PeerPacketVerdict::Drop, 0},
      {"data header only in part", data.left(8), PeerPacketVerdict::Drop, 0},
      {"unknown type", Le32(7) + "whatever", PeerPacketVerdict::Unknown, 0},
      {"chat type nobody sends", Le32(1) + Le16(0), PeerPacketVerdict::Unknown, 0},
      {"no type", QByteArray("\x02\0\0", 3), PeerPacketVerdict::Drop, 0},
      {"nothing", QByteArray(), PeerPacketVerdict::Drop, 0},
  };
  // Only posted packets are expected to carry a payload length, so n is checked for those alone.
  for (const ReadCase& c : cases) {
    const PeerPacketView v =
        ReadPeerPacket(c.bytes.constData(), static_cast<std::size_t>(c.bytes.size()));
    EXPECT_EQ(v.verdict, c.verdict) << c.what;
    if (c.verdict == PeerPacketVerdict::Post) {
      EXPECT_EQ(v.n, c.n) << c.what;
    }
  }
  // Beyond the verdict, a posted video view gives its mode byte and points its payload at the
  // frame bytes, and a data view gives its kind.
  const PeerPacketView v =
      ReadPeerPacket(video.constData(), static_cast<std::size_t>(video.size()));
  EXPECT_EQ(v.mode, 3);
  EXPECT_EQ(QByteArray(v.payload, v.n), QByteArray("frame"));
  const PeerPacketView d = ReadPeerPacket(data.constData(), static_cast<std::size_t>(data.size()));
  EXPECT_EQ(d.kind, 'S');
  EXPECT_EQ(QByteArray(d.payload, d.n), QByteArray("tile"));
}

// Builds a remote mouse command: "Rm", then the message, x and y at four bytes each, so 2 + 4 + 4
// + 4 = 14 bytes.
QByteArray MouseCommand(std::uint32_t message, std::int32_t x, std::int32_t y) {
  QByteArray c("Rm");
  c += QByteArray(reinterpret_cast<const char*>(&message), 4) + Le32(x) + Le32(y);
  return c;
}

// A command packet holding exactly these 14 bytes is read at once as RemoteMouse, with its message
// and coordinates decoded, the negative y included.
TEST(PeerPacket, ARemoteMouseCommandNeedsItsFourteenBytes) {
  const QByteArray mouse = MouseCommand(513, 40, -2);
  ASSERT_EQ(mouse.size(), kRemoteMouseCommandSize);
  const QByteArray whole = BuildPeerCommandPacket(mouse.constData(), 14);
  const PeerPacketView v =
      ReadPeerPacket(whole.constData(), static_cast<std::size_t>(whole.size()));
  EXPECT_EQ(v.verdict, PeerPacketVerdict::RemoteMouse);
  EXPECT_EQ(v.mouse.message, 513u);
  EXPECT_EQ(v.mouse.x, 40);
  EXPECT_EQ(v.mouse.y, -2);
  // One byte short of the command, although the packet holds what its n says.
  const QByteArray cut = BuildPeerCommandPacket(mouse.constData(), 13);
  EXPECT_EQ(ReadPeerPacket(cut.constData(), static_cast<std::size_t>(cut.size())).verdict,
            PeerPacketVerdict::Drop);
  // "R" alone, or any other command, goes to the main thread.
  for (const char* other : {"R", "Rk", "I"}) {
    const QByteArray p =
        BuildPeerCommandPacket(other, static_cast<std::int32_t>(std::strlen(other)));
    EXPECT_EQ(ReadPeerPacket(p.constData(), static_cast<std::size_t>(p.size())).verdict,
              PeerPacketVerdict::Post)
        << other;
  }
  // ReadRemoteMouseCommand accepts exactly 14 bytes, so 13 and 15 are both refused.
  EXPECT_FALSE(ReadRemoteMouseCommand(mouse.constData(), 13));
  EXPECT_TRUE(ReadRemoteMouseCommand(mouse.constData(), 14));
  // One byte over is no mouse command either.
  const QByteArray longer = mouse + 'x';
  EXPECT_FALSE(ReadRemoteMouseCommand(longer.constData(), 15));
}

}  // namespace peerpacket_test
