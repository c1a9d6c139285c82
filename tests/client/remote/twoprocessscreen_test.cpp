// A shared screen between two client processes over a real peer session: this process asks
// and views, the other shares a synthetic screen and plays the mouse commands it gets on the
// session's own thread (under the thread checker in the tsan build); a peer that answers a
// request never made opens no viewer here.
#include <gtest/gtest.h>

#include "client/calls/peerhandover.h"
#include "client/calls/peerpacket.h"
#include "client/calls/peersession.h"
#include "client/remote/remotedesktop.h"
#include "client/seam/features.h"
#include "support/pipedchild.h"
#include "tests/client/calls/callstestutil.h"
#include "tests/client/remote/helper/peerremoteport.h"

namespace twoprocessscreen_test {

using callstest::PumpUntil;

class TwoProcessScreen : public ::testing::Test {
 protected:
  // The sharer started with `mode` ("" for an ordinary one), dialled, and the call up.
  void Start(const char* mode = "") {
    ResetClientState();
    PeerState.peerTimeoutMs = 1500;
    std::vector<std::string> args{"10001", "10002"};
    if (*mode) args.emplace_back(mode);
    sharer = std::make_unique<PipedChild>(TOLBRIN_SCREEN_PEER, args);
    const QByteArray line = QByteArray::fromStdString(sharer->ReadLine(callstest::kWaitMs));
    ASSERT_TRUE(line.startsWith("port ")) << line.constData();
    const auto port = static_cast<std::uint16_t>(line.mid(5).toUInt());
    PeerPacketTable& t = PeerPackets();
    t.Clear();
    t.SetCommand('R', [this](const PeerPacketRef& p) {
      const PeerPacketView v = ReadPeerPacket(p.data, p.size);
      viewer.CommandReceived(v.payload, v.n);
    });
    t.SetCommand('I', [this](const PeerPacketRef&) { ++keyFrameCommands; });
    t.SetData(kPeerDataScreen, [this](const PeerPacketRef& p) {
      const PeerPacketView v = ReadPeerPacket(p.data, p.size);
      viewer.ScreenReceived(v.payload, static_cast<std::size_t>(v.n));
    });
    ASSERT_TRUE(callstest::DialChildHost(port, &window));
    PeerState.inCall = true;
  }
  void TearDown() override {
    ClosePeerSession(true);
    PeerPackets().Clear();
    ResetClientState();
  }
  // This side asks; the sharer agrees, and its screen shows here.
  void View() {
    viewer.RemoteControl();
    EXPECT_EQ(sharer->ReadLine(callstest::kWaitMs), "sharing 1");
    ASSERT_TRUE(PumpUntil([&] { return !viewerPort.shown.isNull(); }));
    EXPECT_TRUE(viewer.Viewing());
    ASSERT_EQ(viewerPort.shown.size(), QSize(320, 240));
    for (QPoint p : {QPoint(0, 0), QPoint(77, 191), QPoint(319, 239)})
      EXPECT_EQ(viewerPort.shown.pixelIndex(p), TestScreenPixel(p.x(), p.y()));
  }

  std::unique_ptr<PipedChild> sharer;
  PeerRemotePort viewerPort;
  RemoteDesktop viewer{viewerPort, std::make_shared<media::FakeScreenSource>(),
                       std::make_shared<media::FakeInputInjector>()};
  callstest::PostSink window{true};
  int keyFrameCommands = 0;
};

TEST_F(TwoProcessScreen, AScreenNobodyAskedForOpensNoViewer) {
  // The peer answers a request that was never made, sends its palette and a screen, then a
  // key-frame command, which arrives after them.
  Start("unasked");
  ASSERT_TRUE(PumpUntil([&] { return keyFrameCommands > 0; }));
  EXPECT_FALSE(viewer.Viewing());
  EXPECT_EQ(viewerPort.viewersOpened, 0);
  EXPECT_TRUE(viewerPort.shown.isNull());
  // Asked for, its screen shows as ever.
  View();
  EXPECT_EQ(viewerPort.viewersOpened, 1);
}

TEST_F(TwoProcessScreen, TheViewerSeesTheSharersScreenAndItsClicksArePlayedThere) {
  Start();
  View();

  // A click and a double click's two clicks, as the viewer sends them.
  for (std::uint32_t m : {RemoteLeftDown, RemoteLeftUp, RemoteLeftDown, RemoteLeftUp})
    viewer.ViewerMouse(m, QPoint(40, 50));
  std::vector<std::string> events;
  while (events.size() < 8) {
    const std::string e = sharer->ReadLine(callstest::kWaitMs);
    if (e.empty()) break;
    events.push_back(e);
  }
  const std::vector<std::string> click = {"event move 40 50", "event down 1", "event move 40 50",
                                          "event up 1"};
  std::vector<std::string> expected = click;
  expected.insert(expected.end(), click.begin(), click.end());
  EXPECT_EQ(events, expected);

  // The viewer stops: the sharer stops too, and plays nothing more.
  viewer.RemoteControl();
  EXPECT_FALSE(viewer.Viewing());
  viewer.ViewerMouse(RemoteLeftDown, QPoint(1, 1));
  EXPECT_EQ(sharer->ReadLine(callstest::kWaitMs), "sharing 0");
  const QByteArray stray = RemoteMouseCommandBody(RemoteLeftDown, 2, 2);
  SendPeerCommand(stray.constData(), static_cast<std::int32_t>(stray.size()));
  sharer->CloseInput();
  EXPECT_TRUE(sharer->Wait(callstest::kWaitMs));
  EXPECT_EQ(sharer->ReadLine(500), "");
}

}  // namespace twoprocessscreen_test
