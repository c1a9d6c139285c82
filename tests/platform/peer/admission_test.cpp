// Who may join a session, what a host search finds, and that every operation ends.
#include <gtest/gtest.h>

#include <QUdpSocket>
#include <future>
#include <thread>

#include "peertestutil.h"
#include "platform/peer/wire.h"

namespace {

using peertest::Options;
using peertest::Pair;
using peertest::Recorder;

// Dials the host on `port` with `options`; the connect's result.
peer::Result DialWith(std::uint16_t port, peer::SessionOptions options, Recorder& events,
                      std::unique_ptr<peer::Session>& session) {
  session = std::make_unique<peer::Session>(events, std::move(options));
  peer::AsyncHandle h = 0;
  EXPECT_EQ(session->FindHost(QStringLiteral("127.0.0.1"), port, 0, 20, 100, &h), peer::kPending);
  if (!events.WaitFor([&] { return !events.answers.empty(); })) return peer::kErrTimedOut;
  EXPECT_EQ(session->Connect(events.answers.front()), peer::kPending);
  if (!events.WaitFor([&] { return !events.connects.empty(); })) return peer::kErrTimedOut;
  return events.Read<peer::Result>([&] { return events.connects.front(); });
}

TEST(PeerAdmission, OnlyTheExpectedPlayerWithTheCallSecretIsAdmitted) {
  struct Case {
    const char* what;
    const char* name;
    const char* expects;
    const char* secret;
    bool admitted;
  } cases[] = {
      {"the expected peer", "10002", "10001", "call secret", true},
      {"another user number", "99999", "10001", "call secret", false},
      {"a guessed secret", "10002", "10001", "guess", false},
      {"no secret", "10002", "10001", "", false},
      {"a host it does not expect", "10002", "10003", "call secret", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Recorder hostEvents;
    peer::Session host(hostEvents, Options("10001", "10002"));
    ASSERT_EQ(host.Host(0), peer::kOk);
    Recorder dialEvents;
    std::unique_ptr<peer::Session> dial;
    const peer::Result r =
        DialWith(host.LocalPort(), Options(c.name, c.expects, c.secret), dialEvents, dial);
    if (c.admitted) {
      EXPECT_EQ(r, peer::kOk);
      EXPECT_TRUE(hostEvents.WaitFor([&] { return hostEvents.created.size() == 2; }));
    } else {
      EXPECT_EQ(r, peer::kErrRefused);
      EXPECT_EQ(host.RemotePlayer(), 0u);
      EXPECT_EQ(dial->RemotePlayer(), 0u);
      // A refused dialler never was a player on either side.
      EXPECT_EQ(hostEvents.Read<std::size_t>([&] { return hostEvents.created.size(); }), 1u);
      EXPECT_TRUE(dialEvents.Read<bool>([&] { return dialEvents.created.empty(); }));
    }
  }
}

TEST(PeerAdmission, AThirdClientIsRefusedAndTheCallGoesOn) {
  Pair pair;
  ASSERT_TRUE(pair.Connect());
  // The same name and secret as the admitted player: the session has its two players.
  Recorder thirdEvents;
  std::unique_ptr<peer::Session> third;
  EXPECT_EQ(DialWith(pair.host->LocalPort(), Options("10002", "10001"), thirdEvents, third),
            peer::kErrRefused);
  const auto m = peertest::Numbered(peer::Priority::High, 1, 64);
  EXPECT_EQ(third->SendTo(pair.host->LocalPlayer(), m.data(), m.size(), peer::Priority::High),
            peer::kErrNoConnection);
  ASSERT_EQ(pair.dial->SendTo(pair.dial->RemotePlayer(), m.data(), m.size(), peer::Priority::High),
            peer::kOk);
  ASSERT_TRUE(pair.hostEvents.WaitFor([&] { return pair.hostEvents.messages.size() == 1; }));
  EXPECT_EQ(pair.hostEvents.messages[0].sender, pair.dial->LocalPlayer());
  EXPECT_EQ(pair.hostEvents.created.size(), 2u);
  EXPECT_TRUE(pair.hostEvents.destroyed.empty());
}

TEST(PeerAdmission, NoNewPlayerAfterTheRemoteOneHasLeft) {
  Pair pair;
  ASSERT_TRUE(pair.Connect());
  pair.dial->Close();
  ASSERT_TRUE(pair.hostEvents.WaitFor([&] { return pair.hostEvents.destroyed.size() == 1; }));
  Recorder againEvents;
  std::unique_ptr<peer::Session> again;
  EXPECT_EQ(DialWith(pair.host->LocalPort(), Options("10002", "10001"), againEvents, again),
            peer::kErrRefused);
}

TEST(PeerSearch, ASearchWithoutAnswerEndsAfterItsAttempts) {
  Recorder events;
  peer::Session dial(events, Options("10002", "10001"));
  peer::AsyncHandle h = 0;
  ASSERT_EQ(dial.FindHost(QStringLiteral("127.0.0.1"), peertest::FreeUdpPort(), 0, 3, 20, &h),
            peer::kPending);
  EXPECT_NE(h, 0u);
  ASSERT_TRUE(events.WaitFor([&] { return !events.searchEnds.empty(); }));
  EXPECT_EQ(events.searchEnds,
            (std::vector<std::pair<peer::AsyncHandle, peer::Result>>{{h, peer::kErrTimedOut}}));
  EXPECT_TRUE(events.answers.empty());
}

TEST(PeerSearch, ACancelledSearchEndsAsCancelled) {
  Recorder events;
  peer::Session dial(events, Options("10002", "10001"));
  peer::AsyncHandle h = 0;
  ASSERT_EQ(dial.FindHost(QStringLiteral("127.0.0.1"), peertest::FreeUdpPort(), 0, 100, 1000, &h),
            peer::kPending);
  EXPECT_EQ(dial.CancelAsyncOperation(h), peer::kOk);
  ASSERT_TRUE(events.WaitFor([&] { return !events.searchEnds.empty(); }));
  EXPECT_EQ(events.searchEnds.front().second, peer::kErrCancelled);
}

TEST(PeerSearch, AHostOfAnotherApplicationDoesNotAnswer) {
  Recorder hostEvents;
  peer::SessionOptions other = Options("10001", "10002");
  other.application[0] ^= 0xFF;
  peer::Session host(hostEvents, other);
  ASSERT_EQ(host.Host(0), peer::kOk);
  Recorder events;
  peer::Session dial(events, Options("10002", "10001"));
  ASSERT_EQ(dial.FindHost(QStringLiteral("127.0.0.1"), host.LocalPort(), 0, 3, 20, nullptr),
            peer::kPending);
  ASSERT_TRUE(events.WaitFor([&] { return !events.searchEnds.empty(); }));
  EXPECT_EQ(events.searchEnds.front().second, peer::kErrTimedOut);
  EXPECT_TRUE(events.answers.empty());
}

TEST(PeerSearch, PortsAreBoundExactlyAndATakenPortIsAnAddressingError) {
  // An ephemeral port is above 32767 on Linux: it must reach the socket unchanged.
  const std::uint16_t port = peertest::FreeUdpPort();
  ASSERT_GT(port, 32767);
  Recorder events;
  peer::Session host(events, Options("10001", "10002"));
  ASSERT_EQ(host.Host(port), peer::kOk);
  EXPECT_EQ(host.LocalPort(), port);
  EXPECT_EQ(host.Host(port), peer::kErrNotReady);  // one start per session

  Recorder e2;
  peer::Session second(e2, Options("10001", "10002"));
  EXPECT_EQ(second.Host(port), peer::kErrAddressing);
  Recorder e3;
  peer::Session dial(e3, Options("10002", "10001"));
  EXPECT_EQ(dial.FindHost(QStringLiteral("127.0.0.1"), port, port, 1, 10, nullptr),
            peer::kErrAddressing);
  Recorder e4;
  peer::Session badAddress(e4, Options("10002", "10001"));
  EXPECT_EQ(badAddress.FindHost(QStringLiteral("not an address"), port, 0, 1, 10, nullptr),
            peer::kErrAddressing);
  EXPECT_EQ(badAddress.FindHost(QStringLiteral("127.0.0.1"), port, 0, 0, 10, nullptr),
            peer::kErrInvalidParam);
  EXPECT_EQ(badAddress.Connect(peer::HostAnswer{}), peer::kErrNotReady);
}

// A host that answers the search and nothing else: the connect must still end.
TEST(PeerSearch, AConnectToAHostThatNeverAcceptsEndsWithinItsTimeOut) {
  std::promise<quint16> bound;
  std::atomic<bool> stop{false};
  std::thread answerer([&] {
    QUdpSocket fake;  // lives on this thread only
    fake.bind(QHostAddress::LocalHost, 0);
    bound.set_value(fake.localPort());
    for (int i = 0; i < peertest::kWaitMs / 5 && !stop.load(); ++i) {
      if (!fake.waitForReadyRead(5)) continue;
      while (fake.hasPendingDatagrams()) {
        QByteArray d(static_cast<int>(fake.pendingDatagramSize()), '\0');
        QHostAddress from;
        quint16 fromPort = 0;
        fake.readDatagram(d.data(), d.size(), &from, &fromPort);
        const auto q = peer::wire::ParseQuery(reinterpret_cast<const std::uint8_t*>(d.constData()),
                                              static_cast<std::size_t>(d.size()));
        if (!q) continue;  // the connect attempts go unanswered
        fake.writeDatagram(peer::wire::BuildReply({q->application, q->nonce, "Video Chat"}), from,
                           fromPort);
      }
    }
  });
  const quint16 port = bound.get_future().get();
  Recorder events;
  peer::SessionOptions o = Options("10002", "10001");
  o.connectTimeoutMs = 300;
  std::unique_ptr<peer::Session> dial;
  const peer::Result r = DialWith(port, o, events, dial);
  stop = true;
  answerer.join();
  EXPECT_EQ(r, peer::kErrTimedOut);
  EXPECT_EQ(events.Read<std::size_t>([&] { return events.connects.size(); }), 1u);
}

}  // namespace
