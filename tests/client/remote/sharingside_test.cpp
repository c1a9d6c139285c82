// The sharing side's user keeps the upper hand over what the peer plays on the same X display
// (through the test extension, as every command of the peer is): Alt+9 on the user's own
// keyboard stops the sharing whatever keys the peer releases or presses meanwhile, and the
// user's own pointer is not taken back by the peer's moves and presses while the user moves
// it. Needs the X server that the test run provides (xvfb-run).
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>
#include <cstdlib>

#include "client/calls/peerchannel.h"
#include "client/chat/hotkeys.h"
#include "client/remote/remotedesktop.h"
#include "client/roles/screensharing.h"
#include "client/seam/role.h"
#include "client/video/videostate.h"
#include "fakeremoteport.h"
#include "platform/media/virtualkeys.h"
#include "support/userinput.h"

namespace sharingside_test {

// What the peer plays each 5 ms between two ticks of the 100 ms timer.
enum class Peer { Quiet, JamsReleases, HoldsAltNine, JamsPressesAndReleases };

const char* NameOf(Peer p) {
  switch (p) {
    case Peer::Quiet:
      return "quiet";
    case Peer::JamsReleases:
      return "releases Alt and 9 and pins the pointer";
    case Peer::HoldsAltNine:
      return "holds Alt and 9 down";
    case Peer::JamsPressesAndReleases:
      return "presses and releases Alt and 9";
  }
  return "";
}

class SharingSide : public ::testing::Test, public ScreenSharing {
 protected:
  // A connection of the suite's own stays open from the first case to the last: an X server
  // that resets when its last client leaves (Xvfb's default) would be in the middle of its
  // reset, without the test extension, when the next case connects.
  static void SetUpTestSuite() {
    if (std::getenv("DISPLAY")) held = media::MakeX11InputInjector();
  }
  static void TearDownTestSuite() { held.reset(); }
  static inline std::unique_ptr<media::InputInjector> held;

  void SetUp() override {
    ASSERT_TRUE(std::getenv("DISPLAY")) << "no X server";
    Video.screenShared = false;
    std::shared_ptr<media::InputInjector> x11(media::MakeX11InputInjector());
    ASSERT_TRUE(x11 && x11->Available()) << "no X test extension";
    source = std::make_shared<media::FakeScreenSource>(QSize(320, 240));
    desktop = std::make_unique<RemoteDesktop>(port, source, x11);
    Role<ScreenSharing>::Set(this);
  }
  void TearDown() override {
    Role<ScreenSharing>::Set(nullptr);
    desktop.reset();
    SetRemoteMouseInjector(nullptr);
  }
  // The shared screen's part of the program's key handling.
  void StopByHotKey() override { desktop->StopByHotKey(); }
  bool HotKeyHeld() override { return desktop->HotKeyHeld(); }

  void Share() {
    port.answer = [] { return true; };
    desktop->CommandReceived("Rr", 2);
    ASSERT_TRUE(desktop->Sharing());
  }
  void PeerKey(std::uint8_t vk, std::uint8_t scan, bool up) {
    const QByteArray k = RemoteKeyCommand({vk, scan, up ? kRemoteKeyUp : 0u});
    desktop->CommandReceived(k.constData(), static_cast<std::int32_t>(k.size()));
  }
  // One 100 ms period: twenty of the peer's 5 ms rounds, then the timer's tick.
  void Period(Peer peer) {
    for (int i = 0; i < 20 && peer != Peer::Quiet; ++i) {
      const bool up =
          peer == Peer::JamsReleases || (peer == Peer::JamsPressesAndReleases && i % 2 == 1);
      PeerKey(media::vk::Menu, 0x38, up);
      PeerKey('9', 0x0a, up);
      if (peer == Peer::JamsReleases) PeerMouse(RemoteMouseMove, 5, 5);
    }
    tracker.Tick();
  }

  void PeerMouse(std::uint32_t message, int x, int y) {
    const QByteArray m = RemoteMouseCommandBody(message, x, y);
    desktop->CommandReceived(m.constData(), static_cast<std::int32_t>(m.size()));
  }

  FakeRemotePort port;
  std::shared_ptr<media::FakeScreenSource> source;
  std::unique_ptr<RemoteDesktop> desktop;
  HotKeyTracker tracker{{nullptr, [] { StopScreenSharingHotKey(); }}};
};

TEST_F(SharingSide, AltNineOnTheUsersKeyboardStopsTheSharingWhateverThePeerPlays) {
  for (Peer peer :
       {Peer::Quiet, Peer::JamsReleases, Peer::HoldsAltNine, Peer::JamsPressesAndReleases}) {
    SCOPED_TRACE(NameOf(peer));
    port.sent.clear();
    Share();
    // Two seconds of the peer alone: its own Alt+9 is no stop.
    for (int i = 0; i < 20; ++i) Period(peer);
    EXPECT_TRUE(desktop->Sharing());
    // The user holds Alt+9 for 1.5 s: the sharing ends while it is held.
    {
      UserInput user;
      ASSERT_TRUE(user.Available()) << "the display has no keyboard and pointer of its own";
      user.Key(XK_Alt_L, true);
      user.Key(XK_9, true);
      for (int i = 0; i < 15 && desktop->Sharing(); ++i) Period(peer);
      EXPECT_FALSE(desktop->Sharing());
      EXPECT_EQ(port.Commands().back(), "Rd");
      EXPECT_FALSE(port.sharingMark);
    }
    // The keys are up again, and the next tick finds them so.
    tracker.Tick();
  }
}

TEST_F(SharingSide, TheUsersOwnPointerIsNotTakenBackWhileTheUserMovesIt) {
  Share();
  UserInput user;
  ASSERT_TRUE(user.Available()) << "the display has no keyboard and pointer of its own";
  PeerMouse(RemoteMouseMove, 5, 5);
  EXPECT_EQ(user.PointerAt(), std::make_pair(5, 5));
  // A press of the peer's before the user takes the pointer.
  PeerMouse(RemoteRightDown, 5, 5);
  ASSERT_TRUE(user.ButtonDown(3));
  // The user moves to a button; the peer keeps pinning the pointer and clicking.
  for (int i = 0; i < 20; ++i) {
    user.MoveTo(200 + i, 150);
    for (int j = 0; j < 5; ++j) {
      PeerMouse(RemoteMouseMove, 5, 5);
      PeerMouse(RemoteLeftDown, 5, 5);
    }
    EXPECT_EQ(user.PointerAt(), std::make_pair(200 + i, 150)) << i;
    EXPECT_FALSE(user.ButtonDown(1)) << i;
  }
  // What the peer held before goes up as ever.
  PeerMouse(RemoteRightUp, 5, 5);
  EXPECT_FALSE(user.ButtonDown(3));
  // Once the user leaves the pointer alone the peer has it again.
  QElapsedTimer waited;
  waited.start();
  while (user.PointerAt() != std::make_pair(5, 5) &&
         waited.elapsed() < 5 * media::kUserPointerHoldMs) {
    PeerMouse(RemoteMouseMove, 5, 5);
    QThread::msleep(20);
  }
  EXPECT_EQ(user.PointerAt(), std::make_pair(5, 5));
  EXPECT_GE(waited.elapsed(), media::kUserPointerHoldMs / 2);
}

}  // namespace sharingside_test
