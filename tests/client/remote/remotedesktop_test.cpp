// The shared screen's states on fakes, with the capture ticks given by hand: two sides that
// ask, agree, share and view, refuse and stop; the sharer's input gate; and what a call's end
// does to an open question.
#include "client/remote/remotedesktop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "client/calls/peerchannel.h"
#include "client/seam/features.h"
#include "client/video/videostate.h"
#include "fakeremoteport.h"
#include "platform/media/virtualkeys.h"

namespace remotedesktop_test {

using media::FakeInputInjector;
using media::FakeScreenSource;
using Events = std::vector<std::string>;

// One side of a call.
struct Side {
  explicit Side(QSize screen = QSize(320, 240))
      : source(std::make_shared<FakeScreenSource>(screen)),
        injector(std::make_shared<FakeInputInjector>()),
        desktop(port, source, injector) {}
  FakeRemotePort port;
  std::shared_ptr<FakeScreenSource> source;
  std::shared_ptr<FakeInputInjector> injector;
  RemoteDesktop desktop;
  std::size_t delivered = 0;
};

// Hands what `from` sent since the last time to `to`.
void Deliver(Side& from, Side& to) {
  while (from.delivered < from.port.sent.size()) {
    const FakeRemotePort::Sent s = from.port.sent[from.delivered++];
    if (s.screen)
      to.desktop.ScreenReceived(s.bytes.constData(), static_cast<std::size_t>(s.bytes.size()));
    else
      to.desktop.CommandReceived(s.bytes.constData(), static_cast<std::int32_t>(s.bytes.size()));
  }
}

class RemoteDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override { Video.screenShared = false; }
  void TearDown() override { SetRemoteMouseInjector(nullptr); }
  // B asks, A agrees: A shares, B views.
  void Share(Side& a, Side& b) {
    a.port.answer = [] { return true; };
    b.desktop.RemoteControl();
    Deliver(b, a);
    Deliver(a, b);
  }
};

QByteArray Mouse(std::uint32_t message, std::int32_t x, std::int32_t y) {
  return RemoteMouseCommandBody(message, x, y);
}

TEST_F(RemoteDesktopTest, AskedAndAgreedTheViewerShowsTheSharersScreen) {
  Side a, b;
  for (int i = 0; i < 320 * 240; ++i) a.source->Pixels()[i] = static_cast<std::uint8_t>(i % 251);
  a.port.queued = 28001;  // the first update goes out whatever waits
  a.port.answer = [] { return true; };

  b.desktop.RemoteControl();
  EXPECT_EQ(b.port.Commands(), std::vector<QByteArray>{"Rr"});
  EXPECT_FALSE(b.port.buttonEnabled);
  EXPECT_TRUE(b.desktop.Requested());

  Deliver(b, a);
  EXPECT_EQ(a.port.questions, 1);
  EXPECT_TRUE(a.desktop.Sharing());
  EXPECT_TRUE(a.port.sharingMark);
  EXPECT_TRUE(Video.screenShared);
  // The size, then the palette just before the first update, every tile of it whole.
  ASSERT_EQ(a.port.sent.size(), 3u);
  EXPECT_EQ(a.port.sent[0].bytes, RemoteAcceptCommand(320, 240));
  EXPECT_EQ(a.port.sent[1].bytes.left(2), "Rp");
  EXPECT_EQ(a.port.sent[1].bytes.size(), 1026);
  ASSERT_TRUE(a.port.sent[2].screen);
  EXPECT_EQ(a.port.sent[2].bytes.left(16), QByteArray(16, '\x02'));

  Deliver(a, b);
  EXPECT_TRUE(b.desktop.Viewing());
  EXPECT_TRUE(b.port.buttonEnabled);
  EXPECT_EQ(b.port.viewerSize, QSize(320, 240));
  ASSERT_EQ(b.port.shown.size(), QSize(320, 240));
  for (QPoint p : {QPoint(0, 0), QPoint(100, 37), QPoint(319, 239)}) {
    const std::uint8_t index = a.source->Pixel(p.x(), p.y());
    EXPECT_EQ(b.port.shown.pixelIndex(p), index);
    // Through the palette the sharer sent.
    EXPECT_EQ(b.port.shown.pixel(p), media::ScreenPalette::Get().Rgb(index));
  }

  // Later ticks wait while the peer has more than 28000 bytes to take.
  a.source->SetPixel(5, 5, 200);
  a.desktop.CaptureTick();
  EXPECT_EQ(a.port.Screens(), 1);
  a.port.queued = 28000;
  a.desktop.CaptureTick();
  EXPECT_EQ(a.port.Screens(), 2);
  // A failing queue query skips the tick.
  a.port.queued.reset();
  a.desktop.CaptureTick();
  EXPECT_EQ(a.port.Screens(), 2);
  Deliver(a, b);
  EXPECT_EQ(b.port.shown.pixelIndex(5, 5), 200);
}

TEST_F(RemoteDesktopTest, ATickThatStartsWhileOneRunsDoesNothing) {
  Side a, b;
  int grabsInside = -1;
  a.port.onScreenSent = [&] {
    a.port.onScreenSent = nullptr;
    a.desktop.CaptureTick();
    grabsInside = a.source->grabs;
  };
  Share(a, b);
  EXPECT_EQ(grabsInside, 1);
  EXPECT_EQ(a.port.Screens(), 1);
}

TEST_F(RemoteDesktopTest, BothAskingAtOnceAreBothRefusedAndTold) {
  Side a, b;
  a.port.answer = b.port.answer = [] { return true; };
  a.desktop.RemoteControl();
  b.desktop.RemoteControl();
  Deliver(a, b);
  Deliver(b, a);
  Deliver(a, b);
  Deliver(b, a);
  for (Side* s : {&a, &b}) {
    EXPECT_EQ(s->port.questions, 0);
    EXPECT_FALSE(s->desktop.Sharing() || s->desktop.Viewing());
    EXPECT_TRUE(s->port.buttonEnabled);
    EXPECT_EQ(s->port.notices, std::vector<int>{89});
  }
}

TEST_F(RemoteDesktopTest, ARequestGetsNoWhenTheAskedSideCannotTakeIt) {
  struct Case {
    const char* what;
    std::function<void(Side& asked)> arrange;
  } cases[] = {
      {"the user says no", [](Side&) {}},
      {"no input can be played", [](Side& s) { s.injector->available = false; }},
      {"already sharing",
       [](Side& s) {
         s.port.answer = [] { return true; };
         s.desktop.CommandReceived("Rr", 2);
         s.port.sent.clear();
       }},
      {"already viewing",
       [](Side& s) {
         s.desktop.RemoteControl();
         const QByteArray ry = RemoteAcceptCommand(640, 480);
         s.desktop.CommandReceived(ry.constData(), 6);
         ASSERT_TRUE(s.desktop.Viewing());
         s.port.sent.clear();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Side asked;
    c.arrange(asked);
    const bool wasSharing = asked.desktop.Sharing();
    asked.desktop.CommandReceived("Rr", 2);
    EXPECT_EQ(asked.port.Commands(), std::vector<QByteArray>{"Rn"});
    EXPECT_EQ(asked.desktop.Sharing(), wasSharing);
  }
}

// A display that could not be had when the desktop was made (the X server refused the
// connection) refuses that request and is asked for again at the next one; a sharing under
// way never has its display replaced.
TEST_F(RemoteDesktopTest, ADisplayThatWasRefusedIsOpenedAgainAtTheNextRequest) {
  FakeRemotePort port;
  port.answer = [] { return true; };
  RemoteDesktop desktop(port, nullptr, nullptr);
  int opened = 0;
  bool serverBack = false;
  auto injector = std::make_shared<FakeInputInjector>();
  desktop.SetDisplayOpener([&](std::shared_ptr<media::ScreenSource>& source,
                               std::shared_ptr<media::InputInjector>& in) {
    ++opened;
    if (!serverBack) return;
    source = std::make_shared<FakeScreenSource>(QSize(320, 240));
    in = injector;
  });

  desktop.CommandReceived("Rr", 2);
  EXPECT_EQ(port.Commands(), std::vector<QByteArray>{"Rn"});
  EXPECT_FALSE(desktop.Sharing());
  EXPECT_EQ(opened, 1) << "a refused display is asked for once a request, not in a loop";

  serverBack = true;
  port.sent.clear();
  desktop.CommandReceived("Rr", 2);
  ASSERT_FALSE(port.Commands().empty());
  EXPECT_EQ(port.Commands().front().left(2), "Ry");
  EXPECT_TRUE(desktop.Sharing());
  EXPECT_EQ(opened, 2);

  // Had once, it is kept: neither the next request nor the sharing asks again.
  injector->available = false;
  desktop.CommandReceived("Rr", 2);
  EXPECT_TRUE(desktop.Sharing());
  EXPECT_EQ(opened, 2);
}

TEST_F(RemoteDesktopTest, TheCallEndingWhileTheQuestionIsOpenStartsNothing) {
  Side a;
  a.port.answer = [&] {
    a.port.inCall = false;
    a.port.players = 1;
    a.desktop.CallDown();
    return true;  // a late yes
  };
  a.desktop.CommandReceived("Rr", 2);
  EXPECT_EQ(a.port.questionsClosed, 1);
  EXPECT_FALSE(a.desktop.Sharing());
  EXPECT_FALSE(a.port.sharingMark);
  EXPECT_FALSE(Video.screenShared);
  EXPECT_TRUE(a.port.sent.empty());
  // The next call's question works as ever.
  a.port.inCall = true;
  a.port.players = 2;
  a.desktop.CallUp();
  a.port.answer = [] { return true; };
  a.desktop.CommandReceived("Rr", 2);
  EXPECT_TRUE(a.desktop.Sharing());
}

TEST_F(RemoteDesktopTest, AViewerOpensOnlyForAScreenItCanShow) {
  struct Case {
    std::uint16_t w, h;
    bool opens;
  } cases[] = {{0, 0, false},        {15, 480, false}, {65535, 65535, false},
               {16384, 1025, false}, {16, 16, true},   {1920, 1080, true}};
  for (const Case& c : cases) {
    Side b;
    b.desktop.RemoteControl();
    b.port.sent.clear();
    const QByteArray ry = RemoteAcceptCommand(c.w, c.h);
    b.desktop.CommandReceived(ry.constData(), 6);
    EXPECT_EQ(b.desktop.Viewing(), c.opens) << c.w << "x" << c.h;
    EXPECT_EQ(b.port.Commands(),
              c.opens ? std::vector<QByteArray>{} : std::vector<QByteArray>{"Rd"});
    EXPECT_TRUE(b.port.buttonEnabled);
  }
  // A sharer whose screen no viewer could show says no.
  Side tiny(QSize(8, 8));
  tiny.port.answer = [] { return true; };
  tiny.desktop.CommandReceived("Rr", 2);
  EXPECT_EQ(tiny.port.Commands(), std::vector<QByteArray>{"Rn"});
}

TEST_F(RemoteDesktopTest, AnAnswerNobodyAskedForOpensNothing) {
  // "Ry" and "Rn" count only on the side whose own request waits for them; `arrive` hands
  // both over at the case's moment.
  using Arrive = std::function<void()>;
  struct Case {
    const char* what;
    std::function<void(Side&, const Arrive&)> run;
  } cases[] = {
      {"idle", [](Side&, const Arrive& arrive) { arrive(); }},
      {"asked, the question open",
       [](Side& s, const Arrive& arrive) {
         s.port.answer = [&] {
           arrive();
           return false;
         };
         s.desktop.CommandReceived("Rr", 2);
       }},
      {"sharing",
       [](Side& s, const Arrive& arrive) {
         s.port.answer = [] { return true; };
         s.desktop.CommandReceived("Rr", 2);
         arrive();
       }},
      {"the request answered already",
       [](Side& s, const Arrive& arrive) {
         s.desktop.RemoteControl();
         s.desktop.CommandReceived("Rn", 2);
         arrive();
       }},
  };
  const QByteArray ry = RemoteAcceptCommand(640, 480);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Side s;
    int arrived = 0;
    c.run(s, [&] {
      ++arrived;
      const bool sharing = s.desktop.Sharing();
      const bool button = s.port.buttonEnabled;
      const std::size_t sent = s.port.sent.size();
      const std::vector<int> notices = s.port.notices;
      s.desktop.CommandReceived(ry.constData(), 6);
      s.desktop.CommandReceived("Rn", 2);
      EXPECT_FALSE(s.desktop.Viewing());
      EXPECT_FALSE(s.port.viewerOpen);
      EXPECT_EQ(s.desktop.Sharing(), sharing);
      EXPECT_EQ(s.port.buttonEnabled, button);
      EXPECT_EQ(s.port.sent.size(), sent);
      EXPECT_EQ(s.port.notices, notices);
    });
    EXPECT_EQ(arrived, 1);
  }
}

TEST_F(RemoteDesktopTest, CommandsOfAnyOtherLengthAreNoCommands) {
  Side a, b;
  Share(a, b);
  a.port.sent.clear();
  a.injector->ClearEvents();
  const QByteArray key = RemoteKeyCommand({65, 30, 0});
  const QByteArray mouse = Mouse(RemoteLeftDown, 10, 10);
  const QByteArray palette = RemotePaletteCommand({});
  const QByteArray bad[] = {
      "R",           "Rr!",     "Rd ",          "Rn\0",      "Ry\1\0\1",
      key.left(7),   key + 'x', mouse.left(13), mouse + 'x', palette.left(1025),
      palette + 'x', "Rz"};
  for (const QByteArray& c : bad)
    a.desktop.CommandReceived(c.constData(), static_cast<std::int32_t>(c.size()));
  EXPECT_TRUE(a.desktop.Sharing());
  EXPECT_TRUE(a.port.sent.empty());
  EXPECT_TRUE(a.injector->Events().empty());
}

TEST_F(RemoteDesktopTest, TheSharerPlaysEachMouseMessage) {
  struct Case {
    std::uint32_t message;
    Events events;
  } cases[] = {
      {RemoteMouseMove, {"move 10 20"}},
      {RemoteLeftDown, {"move 10 20", "down 1"}},
      {RemoteLeftUp, {"move 10 20", "up 1"}},
      {RemoteLeftDoubleClick, {"move 10 20", "down 1", "up 1", "down 1", "up 1"}},
      {RemoteRightDown, {"move 10 20", "down 3"}},
      {RemoteRightUp, {"move 10 20", "up 3"}},
      {518, {}},
  };
  Side a, b;
  Share(a, b);
  for (const Case& c : cases) {
    a.injector->ClearEvents();
    const QByteArray m = Mouse(c.message, 10, 20);
    a.desktop.CommandReceived(m.constData(), 14);
    EXPECT_EQ(a.injector->Events(), c.events) << c.message;
  }
  // Positions off the screen are held to its edge.
  a.injector->ClearEvents();
  a.desktop.InjectMouseEvent(40000, -5, RemoteMouseMove);
  EXPECT_EQ(a.injector->Events(), Events{"move 319 0"});

  // A primary screen to the right of another: the peer points into it alone.
  Side right, viewer;
  right.source->origin = QPoint(1920, 0);
  Share(right, viewer);
  EXPECT_EQ(viewer.port.viewerSize, QSize(320, 240));
  right.desktop.InjectMouseEvent(10, 20, RemoteMouseMove);
  right.desktop.InjectMouseEvent(-3, 9999, RemoteMouseMove);
  EXPECT_EQ(right.injector->Events(), (Events{"move 1930 20", "move 1920 239"}));
}

TEST_F(RemoteDesktopTest, WhileTheUserMovesTheirOwnPointerThePeersWaits) {
  Side a, b;
  Share(a, b);
  a.desktop.InjectMouseEvent(1, 1, RemoteLeftDown);
  a.injector->ClearEvents();
  a.injector->userPointer = true;
  for (std::uint32_t m : {RemoteMouseMove, RemoteLeftDown, RemoteRightDown, RemoteRightUp,
                          RemoteLeftDoubleClick, RemoteLeftUp}) {
    const QByteArray c = Mouse(m, 10, 20);
    a.desktop.CommandReceived(c.constData(), 14);
  }
  // Only the release of what the peer held before goes through.
  EXPECT_EQ(a.injector->Events(), Events{"up 1"});
  a.injector->userPointer = false;
  a.injector->ClearEvents();
  const QByteArray move = Mouse(RemoteMouseMove, 10, 20);
  a.desktop.CommandReceived(move.constData(), 14);
  EXPECT_EQ(a.injector->Events(), Events{"move 10 20"});
}

TEST_F(RemoteDesktopTest, InputIsPlayedOnlyWhileSharingAndWhatIsHeldGoesUpAtTheStop) {
  Side a, b;
  const QByteArray down = Mouse(RemoteLeftDown, 1, 1);
  const QByteArray key = RemoteKeyCommand({'A', 30, 0});
  a.desktop.CommandReceived(down.constData(), 14);
  a.desktop.CommandReceived(key.constData(), 8);
  a.desktop.InjectMouseEvent(1, 1, RemoteLeftDown);
  EXPECT_TRUE(a.injector->Events().empty());

  Share(a, b);
  a.desktop.CommandReceived(down.constData(), 14);
  a.desktop.CommandReceived(key.constData(), 8);
  a.injector->ClearEvents();
  // Alt+9 on the sharer: the viewer is told, and the button and key go up.
  a.desktop.StopByHotKey();
  EXPECT_FALSE(a.desktop.Sharing());
  EXPECT_FALSE(Video.screenShared);
  EXPECT_EQ(a.port.Commands().back(), "Rd");
  Events events = a.injector->Events();
  std::sort(events.begin(), events.end());
  EXPECT_EQ(events, (Events{"key 65 30 0 up", "up 1"}));
  a.injector->ClearEvents();
  a.desktop.CommandReceived(down.constData(), 14);
  EXPECT_TRUE(a.injector->Events().empty());
  Deliver(a, b);
  EXPECT_FALSE(b.desktop.Viewing());
  EXPECT_FALSE(b.port.viewerOpen);
}

TEST_F(RemoteDesktopTest, AltNineStopsOnlyASharerInACall) {
  Side a, b;
  Share(a, b);
  b.desktop.StopByHotKey();
  EXPECT_TRUE(b.desktop.Viewing());
  a.port.players = 1;
  a.desktop.StopByHotKey();
  EXPECT_TRUE(a.desktop.Sharing());
  // The keys held on the whole display count while sharing.
  EXPECT_FALSE(a.desktop.HotKeyHeld());
  a.injector->SetHeld({media::vk::Menu, '9'});
  EXPECT_TRUE(a.desktop.HotKeyHeld());
  EXPECT_FALSE(b.desktop.HotKeyHeld());
}

TEST_F(RemoteDesktopTest, TheViewerSendsThePointerOnlyWhenItMovedInsideTheScreen) {
  Side a, b;
  Share(a, b);
  b.port.sent.clear();
  struct Case {
    std::optional<QPoint> pointer;
    bool sent;
  } cases[] = {
      {std::nullopt, false},                                // the viewer is not the active window
      {QPoint(319, 239), true}, {QPoint(319, 239), false},  // the same again
      {QPoint(320, 10), false}, {QPoint(10, 240), false},
      {QPoint(-1, 5), false},   {QPoint(0, 0), true},
  };
  for (const Case& c : cases) {
    const std::size_t before = b.port.sent.size();
    b.port.pointer = c.pointer;
    b.desktop.CaptureTick();
    EXPECT_EQ(b.port.sent.size() - before, c.sent ? 1u : 0u)
        << (c.pointer ? c.pointer->x() : -9) << "," << (c.pointer ? c.pointer->y() : -9);
  }
  EXPECT_EQ(b.port.sent.back().bytes, Mouse(RemoteMouseMove, 0, 0));
}

TEST_F(RemoteDesktopTest, TheCallsEndClosesTheViewerAndStopsSharing) {
  Side a, b;
  Share(a, b);
  a.port.inCall = b.port.inCall = false;
  a.port.players = b.port.players = 1;
  a.desktop.CallDown();
  b.desktop.CallDown();
  EXPECT_FALSE(a.desktop.Sharing());
  EXPECT_FALSE(a.port.sharingMark);
  EXPECT_FALSE(b.desktop.Viewing());
  EXPECT_FALSE(b.port.viewerOpen);
  EXPECT_TRUE(a.port.buttonEnabled && b.port.buttonEnabled);
  // A pending request is forgotten with the call.
  Side c;
  c.desktop.RemoteControl();
  c.desktop.CallDown();
  EXPECT_FALSE(c.desktop.Requested());
  EXPECT_TRUE(c.port.buttonEnabled);
}

TEST_F(RemoteDesktopTest, TheButtonStopsEitherSideAndTellsThePeer) {
  Side a, b;
  Share(a, b);
  b.desktop.RemoteControl();
  EXPECT_FALSE(b.desktop.Viewing());
  EXPECT_EQ(b.port.Commands().back(), "Rd");
  Deliver(b, a);
  EXPECT_FALSE(a.desktop.Sharing());
  // The sharing side's button stops its sharing, and its mark goes.
  Share(a, b);
  ASSERT_TRUE(a.desktop.Sharing() && a.port.sharingMark);
  a.desktop.RemoteControl();
  EXPECT_FALSE(a.desktop.Sharing());
  EXPECT_FALSE(a.port.sharingMark);
  EXPECT_EQ(a.port.Commands().back(), "Rd");
  Deliver(a, b);
  EXPECT_FALSE(b.desktop.Viewing());
  // With one player in the session the button does nothing.
  Side c;
  c.port.players = 1;
  c.desktop.RemoteControl();
  EXPECT_TRUE(c.port.sent.empty());
}

TEST_F(RemoteDesktopTest, MouseCommandsOnAnotherThreadWhileSharingStartsAndStops) {
  // The peer session's thread plays mouse commands while the main thread opens and closes.
  Side a, b;
  std::atomic<bool> done{false};
  std::thread worker([&] {
    for (int i = 0; i < 20000 && !done; ++i)
      a.desktop.InjectMouseEvent(i % 320, i % 240, i % 2 ? RemoteLeftDown : RemoteLeftUp);
  });
  for (int i = 0; i < 30; ++i) {
    a.desktop.OpenScreenServer();
    a.desktop.CloseScreenServer();
  }
  done = true;
  worker.join();
  // Whatever was pressed went up at the last stop, and nothing came after.
  const Events events = a.injector->Events();
  if (!events.empty()) {
    EXPECT_NE(events.back(), "down 1");
  }
}

}  // namespace remotedesktop_test
