// The receiving side: what a video packet does to the player and the shared frame buffer,
// hostile packets included.
#include "client/video/videoreceiver.h"

#include <gtest/gtest.h>

#include <QtEndian>
#include <vector>

#include "client/app/features.h"
#include "client/calls/peerchannel.h"
#include "client/calls/peerpacket.h"
#include "client/calls/peersession.h"
#include "platform/media/membufreader.h"

namespace videoreceiver_test {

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

QByteArray videoPacket(int mode, bool key, int n, int customW = -1, int customH = -1) {
  QByteArray frame(n, key ? '\x10' : '\x11');
  QByteArray p = BuildPeerVideoPacket(PeerVideoMode(mode, !key), frame.constData(), n);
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
    media::MemBufReader reader(receiver.BufferName());
    QByteArray f;
    int n = 0;
    while (reader.Read(0, &f) == media::MemBufReader::Result::Frame) ++n;
    return n;
  }
  VideoState state;
  FakePlayer player;
  VideoReceiver receiver{state, QStringLiteral("%1rx").arg(getpid())};
};

TEST_F(VideoReceiverTest, FramesWaitForAKeyFrameAndAreWrittenOnlyInACall) {
  receiver.SetWaitForKeyFrame(true);
  Receive(videoPacket(2, false, 100));
  EXPECT_EQ(receiver.Buffer()->Count(), 0);
  Receive(videoPacket(2, true, 100));
  Receive(videoPacket(2, false, 50));
  EXPECT_EQ(receiver.Buffer()->Count(), 104 + 54);
  EXPECT_EQ(state.stats.framesReceived, 3);
  EXPECT_EQ(state.stats.bytesReceived, 250);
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
      {"640 x 480", videoPacket(4, false, 10), QSize(640, 480)},
      {"160 x 120", videoPacket(0, true, 10), QSize(160, 120)},
      {"custom", videoPacket(5, true, 10, 400, 300), QSize(400, 300)},
      {"custom of another size", videoPacket(5, true, 10, 200, 100), QSize(200, 100)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    player.opens.clear();
    const int closes = player.closes;
    Receive(c.packet);
    ASSERT_EQ(player.opens.size(), 1u);
    EXPECT_EQ(player.opens[0], c.opened);
    EXPECT_EQ(player.closes, closes + 1);
  }
  // The same custom size again re-opens nothing; a delta frame after a re-open waits.
  player.opens.clear();
  Receive(videoPacket(5, true, 10, 200, 100));
  EXPECT_TRUE(player.opens.empty());
  Receive(videoPacket(3, false, 10));
  EXPECT_TRUE(receiver.WaitForKeyFrame());
  EXPECT_EQ(receiver.Buffer()->Count(), 0);
}

TEST_F(VideoReceiverTest, HostilePacketsChangeNothingAndTheNextKeyFrameIsTaken) {
  QByteArray cutCustom = videoPacket(5, true, 10, 400, 300);
  cutCustom.chop(2);
  QByteArray negative = videoPacket(2, true, 10);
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
  Receive(videoPacket(2, false, 20));
  EXPECT_EQ(receiver.Buffer()->Count(), 0);
  Receive(videoPacket(2, true, 20));
  EXPECT_FALSE(receiver.WaitForKeyFrame());
  EXPECT_EQ(FramesWaiting(), 1);
}

TEST_F(VideoReceiverTest, AFullBufferOrAnEmptyFrameDropsUntilTheNextKeyFrame) {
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
  EXPECT_EQ(receiver.Buffer()->Count(), 0);
  Receive(videoPacket(2, true, 0));
  EXPECT_TRUE(receiver.WaitForKeyFrame());
  Receive(videoPacket(2, true, 10));
  EXPECT_EQ(FramesWaiting(), 1);
}

TEST_F(VideoReceiverTest, AFrameThatDoesNotFitMakesTheNextOnesWait) {
  // 98000 waiting: under the limit, but a frame of 90000 does not fit in 180000.
  Receive(videoPacket(2, true, 87996));
  Receive(videoPacket(2, false, 9996));
  ASSERT_LT(receiver.Buffer()->Count(), kPlaybackBufferFull);
  Receive(videoPacket(2, false, 87996));
  EXPECT_TRUE(receiver.WaitForKeyFrame());
}

}  // namespace videoreceiver_test
