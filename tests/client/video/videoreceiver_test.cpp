// The receiving side: what a video packet does to the player and the shared frame buffer,
// hostile packets included.
#include "client/video/videoreceiver.h"

#include <gtest/gtest.h>

#include <QtEndian>
#include <cstring>
#include <vector>

#include "client/calls/peerchannel.h"
#include "client/calls/peerpacket.h"
#include "client/calls/peersession.h"
#include "client/seam/features.h"
#include "platform/media/membufreader.h"

namespace videoreceiver_test {

// Stands in for the playback library: it records the size of each Open and counts each Close, so a
// test can see exactly when a packet reopened the player. It finds no video window, so nothing is
// shown.
class FakePlayer : public VideoPlayer {
 public:
  std::vector<QSize> opens;
  int closes = 0;
  int Open(QWidget*, const QString&, int w, int h) override {
    opens.emplace_back(w, h);
    return 0;
  }
  void Close() override { ++closes; }
  QWidget* FindVideoWindow(QWidget*) override { return nullptr; }
};

// A key frame starts as a real one does: its tag, the start code and the size it declares
// (the mode's, or `declared` when given).
QByteArray videoPacket(int mode, bool key, int n, int customW = -1, int customH = -1,
                       QSize declared = {}) {
  // A key frame shorter than 10 bytes keeps only its fill, with no header and no size, which the
  // too-short case relies on.
  QByteArray frame(n, key ? '\x10' : '\x11');
  if (key && n >= 10) {
    const QSize modes[] = {{160, 120}, {176, 144}, {320, 240}, {352, 288}, {640, 480}};
    // A valid `declared` wins. Otherwise modes 0 to 4 take their fixed sizes and any other mode
    // takes the custom one, so mode 5 with 400 and 300 declares 400 x 300.
    QSize size = declared.isValid()      ? declared
                 : mode >= 0 && mode < 5 ? modes[mode]
                                         : QSize(customW, customH);
    const char head[] = {'\x10', '\x02', '\x00', '\x9D', '\x01', '\x2A'};
    std::memcpy(frame.data(), head, 6);
    // Each dimension is masked to 14 bits and stored little-endian at bytes 6 and 8 of the frame,
    // so 16383 is the largest size a frame can declare.
    qToLittleEndian<std::uint16_t>(static_cast<std::uint16_t>(size.width() & 0x3FFF),
                                   frame.data() + 6);
    qToLittleEndian<std::uint16_t>(static_cast<std::uint16_t>(size.height() & 0x3FFF),
                                   frame.data() + 8);
  }
  QByteArray p = BuildPeerVideoPacket(PeerVideoMode(mode, !key), frame.constData(), n);
  // The custom size follows the packet as two unmasked little-endian 16-bit values, so 65535
  // reaches the receiver as is, and chopping 2 bytes leaves it cut off.
  if (customW >= 0) {
    char wh[4];
    qToLittleEndian<std::uint16_t>(static_cast<std::uint16_t>(customW), wh);
    qToLittleEndian<std::uint16_t>(static_cast<std::uint16_t>(customH), wh + 2);
    p.append(wh, 4);
  }
  return p;
}

class VideoReceiverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetClientState();
    // The fake is installed before OpenPlayer, and the open of that first start is cleared, so
    // each test sees only the opens its own packets caused.
    setVideoPlayer(&player);
    PeerState.inCall = true;
    receiver.CreateBuffer();
    receiver.OpenPlayer();
    player.opens.clear();
  }
  void TearDown() override {
    PeerState.inCall = false;
    setVideoPlayer(nullptr);
    ResetClientState();
  }
  void Receive(const QByteArray& p) {
    receiver.PeerVideoReceived({2, p.constData(), static_cast<std::size_t>(p.size())});
  }
  // Frames the reader finds in the buffer now.
  int FramesWaiting() {
    // Reading takes frames out of the buffer: once the reader has caught up, Count falls to 0, as
    // the full-buffer test shows.
    media::MemBufReader reader(receiver.BufferName());
    QByteArray f;
    int n = 0;
    while (reader.Read(0, &f) == media::MemBufReader::Result::Frame) ++n;
    return n;
  }
  VideoState state;
  FakePlayer player;
  // Declared after state and player, so both exist when the receiver is built and are destroyed
  // after it. The process id goes into its buffer name.
  VideoReceiver receiver{state, QStringLiteral("%1rx").arg(getpid())};
};

TEST_F(VideoReceiverTest, FramesWaitForAKeyFrameAndAreWrittenOnlyInACall) {
  receiver.SetWaitForKeyFrame(true);
  Receive(videoPacket(2, false, 100));
  EXPECT_EQ(receiver.Buffer()->Count(), 0);
  Receive(videoPacket(2, true, 100));
  Receive(videoPacket(2, false, 50));
  // Each written frame takes 4 bytes more than its payload, giving 104 + 54. The delta dropped
  // while waiting still counts in the stats: 3 frames and 100 + 100 + 50 = 250 bytes.
  EXPECT_EQ(receiver.Buffer()->Count(), 104 + 54);
  EXPECT_EQ(state.stats.framesReceived, 3);
  EXPECT_EQ(state.stats.bytesReceived, 250);
  // Mode 2 is 320 x 240, the mode the receiver starts in, so nothing reopens.
  EXPECT_TRUE(player.opens.empty());
  PeerState.inCall = false;
  Receive(videoPacket(2, true, 100));
  EXPECT_EQ(receiver.Buffer()->Count(), 158);
  EXPECT_EQ(state.stats.framesReceived, 3);
}

TEST_F(VideoReceiverTest, ANewSizeReopensThePlayerAndWaitsForAKeyFrame) {
  struct Case {
    const char* what;
    QByteArray packet;
    QSize opened;
  };
  const Case cases[] = {
      {"640 x 480", videoPacket(4, true, 10), QSize(640, 480)},
      {"160 x 120", videoPacket(0, true, 10), QSize(160, 120)},
      {"custom", videoPacket(5, true, 10, 400, 300), QSize(400, 300)},
      {"custom of another size", videoPacket(5, true, 10, 200, 100), QSize(200, 100)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    player.opens.clear();
    const int closes = player.closes;
    Receive(c.packet);
    // A key frame of a size other than the current one costs exactly one Close and one Open, and
    // custom sizes count as sizes of their own.
    ASSERT_EQ(player.opens.size(), 1u);
    EXPECT_EQ(player.opens[0], c.opened);
    EXPECT_EQ(player.closes, closes + 1);
  }
  // The same custom size again re-opens nothing; a delta frame of another size re-opens
  // nothing either, writes nothing and makes the receiver wait for that size's key frame.
  player.opens.clear();
  Receive(videoPacket(5, true, 10, 200, 100));
  EXPECT_TRUE(player.opens.empty());
  const int held = receiver.Buffer()->Count();
  Receive(videoPacket(3, false, 10));
  EXPECT_TRUE(player.opens.empty());
  EXPECT_TRUE(receiver.WaitForKeyFrame());
  EXPECT_EQ(receiver.Buffer()->Count(), held);
  Receive(videoPacket(3, true, 10));
  EXPECT_EQ(player.opens, (std::vector<QSize>{QSize(352, 288)}));
  // 14 = 10 + 4: after the reopening the buffer holds only this key frame and none written before
  // it.
  EXPECT_EQ(receiver.Buffer()->Count(), 14);
}

TEST_F(VideoReceiverTest, OnlyAKeyFrameOfTheNewSizeReopensThePlayer) {
  struct Case {
    const char* what;
    QByteArray packet;
    bool reopens;
  } cases[] = {
      {"a delta frame of another mode", videoPacket(4, false, 10), false},
      {"a key frame of another mode declaring the old size",
       videoPacket(4, true, 10, -1, -1, QSize(320, 240)), false},
      {"a key frame declaring a huge size", videoPacket(0, true, 10, -1, -1, QSize(16383, 16383)),
       false},
      {"a key frame too short for its header", videoPacket(0, true, 8), false},
      {"a custom size whose key frame declares another",
       videoPacket(5, true, 10, 400, 300, QSize(200, 100)), false},
      {"a key frame of the new mode's size", videoPacket(0, true, 10), true},
  };
  // A peer that flips the mode on every packet: nothing re-opens until a real key frame.
  for (int round = 0; round < 20; ++round) {
    // Odd rounds send mode 4 deltas and mode 1 key frames, even rounds mode 3 and mode 0. Each key
    // frame declares 320 x 240 instead of its mode's size, so none of the 40 packets is a key
    // frame of its own mode's size.
    Receive(videoPacket(round % 2 ? 4 : 3, false, 10));
    Receive(videoPacket(round % 2 ? 1 : 0, true, 10, -1, -1, QSize(320, 240)));
  }
  EXPECT_TRUE(player.opens.empty());
  EXPECT_EQ(player.closes, 0);
  // The mode changes only together with a reopening, as the final mode 0 shows.
  EXPECT_EQ(state.receiverMode, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    player.opens.clear();
    Receive(c.packet);
    EXPECT_EQ(player.opens.size(), c.reopens ? 1u : 0u);
    // Each refused packet leaves the receiver waiting for a key frame, and only the last case ends
    // that wait.
    if (!c.reopens) EXPECT_TRUE(receiver.WaitForKeyFrame());
  }
  EXPECT_EQ(state.receiverMode, 0);
  EXPECT_FALSE(receiver.WaitForKeyFrame());
}

TEST_F(VideoReceiverTest, HostilePacketsChangeNothingAndTheNextKeyFrameIsTaken) {
  QByteArray cutCustom = videoPacket(5, true, 10, 400, 300);
  cutCustom.chop(2);
  QByteArray negative = videoPacket(2, true, 10);
  // Bytes 4 to 7 of the built packet are overwritten with -5, and below with 11, one more than the
  // 10 frame bytes that follow.
  qToLittleEndian<std::int32_t>(-5, negative.data() + 4);
  QByteArray longer = videoPacket(2, true, 10);
  qToLittleEndian<std::int32_t>(11, longer.data() + 4);
  const QByteArray hostile[] = {
      videoPacket(6, true, 10),                // no such mode
      videoPacket(127, true, 10),              //
      cutCustom,                               // the custom size cut off
      videoPacket(5, true, 10, 0, 240),        // sizes no player takes
      videoPacket(5, true, 10, 65535, 65535),  //
      videoPacket(5, true, 10, 321, 240),      //
      negative,                                // lengths that do not fit
      longer,                                  //
      QByteArray("\x03\0\0\0", 4),             // no length
      QByteArray(),                            //
  };
  for (const QByteArray& p : hostile) Receive(p);
  EXPECT_TRUE(player.opens.empty());
  EXPECT_EQ(state.receiverMode, 2);
  EXPECT_EQ(receiver.Buffer()->Count(), 0);
  // Even after the hostile packets a delta is not written: here only a key frame is taken, and the
  // following one is read back as the single frame.
  Receive(videoPacket(2, false, 20));
  EXPECT_EQ(receiver.Buffer()->Count(), 0);
  Receive(videoPacket(2, true, 20));
  EXPECT_FALSE(receiver.WaitForKeyFrame());
  EXPECT_EQ(FramesWaiting(), 1);
}

TEST_F(VideoReceiverTest, AFullBufferOrAnEmptyFrameDropsUntilTheNextKeyFrame) {
  // The payloads of 40000 + 40000 + 20000 plus 4 bytes each make 100012 bytes, which the assertion
  // requires to reach kPlaybackBufferFull.
  Receive(videoPacket(2, true, 40000));
  Receive(videoPacket(2, false, 40000));
  Receive(videoPacket(2, false, 20000));
  ASSERT_GE(receiver.Buffer()->Count(), kPlaybackBufferFull);
  const std::int32_t full = receiver.Buffer()->Count();
  Receive(videoPacket(2, false, 10));
  EXPECT_TRUE(receiver.WaitForKeyFrame());
  EXPECT_EQ(receiver.Buffer()->Count(), full);
  EXPECT_EQ(FramesWaiting(), 3);  // the reader catches up
  Receive(videoPacket(2, false, 10));
  // The reader has emptied the buffer, yet this delta is still dropped, because the wait ends only
  // with a key frame.
  EXPECT_EQ(receiver.Buffer()->Count(), 0);
  // A key frame with no bytes is refused and leaves the receiver waiting, until the 10-byte key
  // frame after it.
  Receive(videoPacket(2, true, 0));
  EXPECT_TRUE(receiver.WaitForKeyFrame());
  Receive(videoPacket(2, true, 10));
  EXPECT_EQ(FramesWaiting(), 1);
}

TEST_F(VideoReceiverTest, AFrameThatDoesNotFitMakesTheNextOnesWait) {
  // 98000 waiting: under the limit, but a frame of 90000 does not fit in 180000.
  Receive(videoPacket(2, true, 87996));
  // With the key frame's 87996 + 4, this 9996 + 4 makes the 98000 waiting. The third frame would
  // add 88000, for 186000.
  Receive(videoPacket(2, false, 9996));
  ASSERT_LT(receiver.Buffer()->Count(), kPlaybackBufferFull);
  Receive(videoPacket(2, false, 87996));
  EXPECT_TRUE(receiver.WaitForKeyFrame());
}

TEST(VideoBufferNameTest, KeepsTheProcessIdAndAddsAPartNobodyCanGuess) {
  const QString name = VideoBufferName();
  const QString pid = QString::number(getpid());
  // The name is the pid, a dash and 16 characters. Sixteen hex digits fill 64 bits, so a base-16
  // toULongLong succeeds only when every character is a hex digit.
  ASSERT_TRUE(name.startsWith(pid + QLatin1Char('-'))) << name.toStdString();
  const QString part = name.mid(pid.size() + 1);
  EXPECT_EQ(part.size(), 16);
  bool hex = false;
  part.toULongLong(&hex, 16);
  EXPECT_TRUE(hex);
  // One name for the run: the player and the receiver meet under it.
  EXPECT_EQ(VideoBufferName(), name);
  // Its shared objects can be made under it.
  media::MemBuf buffer(name);
  EXPECT_TRUE(buffer.valid());
}

}  // namespace videoreceiver_test
