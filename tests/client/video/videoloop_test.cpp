// The whole video path in one process: frames handed to the capture callback are encoded,
// carried as video packets to the receiving side, written into the shared frame buffer and
// shown by the playback library in the remote-video panel.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QWidget>
#include <vector>

#include "client/calls/peerpacket.h"
#include "client/calls/peersession.h"
#include "client/seam/features.h"
#include "client/video/videopanels.h"
#include "client/video/videoreceiver.h"
#include "client/video/videosender.h"

namespace videoloop_test {

// Hands each sent packet straight to the receiver.
class LoopPort : public VideoSendPort {
 public:
  explicit LoopPort(VideoReceiver& r) : receiver(r) {}
  VideoReceiver& receiver;
  bool InCall() override { return true; }
  bool PeerPresent() override { return true; }
  bool QueuedBytes(std::size_t* b) override {
    *b = 0;
    return true;
  }
  bool Send(bool notKey, const std::uint8_t* d, std::int32_t n, int mode) override {
    const QByteArray p =
        BuildPeerVideoPacket(PeerVideoMode(mode, notKey), reinterpret_cast<const char*>(d), n);
    receiver.PeerVideoReceived({2, p.constData(), static_cast<std::size_t>(p.size())});
    return true;
  }
};

TEST(VideoLoopTest, CapturedFramesAppearInTheRemoteVideoPanel) {
  ResetClientState();
  PeerState.inCall = true;
  VideoState state;
  state.compressorOpen = true;
  VideoReceiver receiver(state, QStringLiteral("%1loop").arg(getpid()));
  receiver.CreateBuffer();
  receiver.OpenPlayer();
  QWidget* panel = TheVideoPanels().RemoteVideo();
  ASSERT_TRUE(panel);
  panel->show();
  QWidget* window = receiver.VideoWindow();
  ASSERT_TRUE(window);
  EXPECT_EQ(window->parentWidget(), panel);

  VideoEncoder encoder;
  ASSERT_TRUE(encoder.OpenVideoEncoder(false, 320, 240, media::kFourccI420, 320 * 240 * 3 / 2, 12,
                                       media::kFourccWMV3));
  LoopPort port(receiver);
  VideoSender sender(state, encoder, port);
  std::vector<std::uint8_t> frame(320 * 240 * 3 / 2, 128);
  std::fill(frame.begin(), frame.begin() + 320 * 240, 210);  // a light grey
  QElapsedTimer t;
  t.start();
  QColor centre;
  do {
    sender.VideoFrameCallback(frame.data(), static_cast<std::int32_t>(frame.size()));
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(20);
    const QImage shown = window->grab().toImage();
    centre = shown.pixelColor(shown.width() / 2, shown.height() / 2);
  } while (centre.red() < 200 && t.elapsed() < 20000);
  EXPECT_GE(centre.red(), 200);
  EXPECT_NEAR(centre.green(), centre.red(), 10);
  EXPECT_GT(state.stats.framesSent, 0);
  EXPECT_GT(state.stats.framesReceived, 0);
  receiver.ClosePlayer();
  PeerState.inCall = false;
  ResetClientState();
}

}  // namespace videoloop_test
