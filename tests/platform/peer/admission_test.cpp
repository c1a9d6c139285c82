// Who may join a session, what a host search finds, and that every operation ends.
#include <gtest/gtest.h>

#include <QSet>
#include <QUdpSocket>
#include <algorithm>
#include <future>
#include <optional>
#include <random>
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

constexpr std::uint32_t kLoopback = 0x7F000001, kElsewhere = 0x7F000002;  // host order

TEST(PeerAdmission, TheHostMeetsThePeerOnlyWhereItWasToldThePeerIs) {
  // The dialler always comes from 127.0.0.1 here: a host told the peer is at another address
  // sees it as a stranger that holds the right secret.
  const struct {
    const char* what;
    std::optional<std::vector<std::uint32_t>> hosts;
    bool admitted;
  } cases[] = {
      {"told nothing: anywhere", std::nullopt, true},
      {"the peer's public or private address", std::vector<std::uint32_t>{kElsewhere, kLoopback},
       true},
      {"another address only", std::vector<std::uint32_t>{kElsewhere}, false},
      {"no address at all", std::vector<std::uint32_t>{}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Recorder hostEvents;
    peer::SessionOptions ho = Options("10001", "10002");
    ho.peerHosts = c.hosts;
    peer::Session host(hostEvents, ho);
    ASSERT_EQ(host.Host(0), peer::kOk);
    Recorder dialEvents;
    peer::Session dial(dialEvents, Options("10002", "10001"));
    peer::AsyncHandle h = 0;
    ASSERT_EQ(dial.FindHost(QStringLiteral("127.0.0.1"), host.LocalPort(), 0, 3, 30, &h),
              peer::kPending);
    ASSERT_TRUE(dialEvents.WaitFor([&] { return !dialEvents.searchEnds.empty(); }));
    // A stranger's search gets no answer; a dialler that knows the port connects anyway.
    EXPECT_EQ(dialEvents.Read<bool>([&] { return !dialEvents.answers.empty(); }), c.admitted);
    peer::HostAnswer answer;
    answer.host = {kLoopback, host.LocalPort()};
    ASSERT_EQ(dial.Connect(answer), peer::kPending);
    ASSERT_TRUE(dialEvents.WaitFor([&] { return !dialEvents.connects.empty(); }));
    const peer::Result r = dialEvents.Read<peer::Result>([&] { return dialEvents.connects[0]; });
    EXPECT_EQ(r == peer::kOk, c.admitted) << r;
    if (c.admitted) {
      EXPECT_TRUE(hostEvents.WaitFor([&] { return hostEvents.created.size() == 2; }));
      EXPECT_EQ(host.RefusedElsewhere(), 0u);
    } else {
      EXPECT_EQ(host.RefusedElsewhere(), 1u);
      EXPECT_EQ(host.RemotePlayer(), 0u);
      // Nothing of the stranger reached the user: no player, no key to keep, no question.
      EXPECT_EQ(hostEvents.Read<std::size_t>([&] { return hostEvents.created.size(); }), 1u);
      EXPECT_TRUE(hostEvents.Read<bool>([&] { return hostEvents.keyQuestions.empty(); }));
    }
  }
}

TEST(PeerAdmission, TheDiallerSearchesAndConnectsOnlyWhereThePeerIs) {
  Recorder hostEvents;
  peer::Session host(hostEvents, Options("10001", "10002"));
  ASSERT_EQ(host.Host(0), peer::kOk);
  peer::SessionOptions o = Options("10002", "10001");
  o.peerHosts = std::vector<std::uint32_t>{kElsewhere};
  Recorder events;
  peer::Session dial(events, o);
  peer::AsyncHandle h = 0;
  EXPECT_EQ(dial.FindHost(QStringLiteral("127.0.0.1"), host.LocalPort(), 0, 3, 30, &h),
            peer::kErrAddressing);
  ASSERT_EQ(dial.FindHost(QStringLiteral("127.0.0.2"), host.LocalPort(), 0, 1, 30, &h),
            peer::kPending);
  peer::HostAnswer led;  // where someone would lead the dialler
  led.host = {kLoopback, host.LocalPort()};
  EXPECT_EQ(dial.Connect(led), peer::kErrAddressing);
  // The search there runs out; no connect was ever begun.
  ASSERT_TRUE(events.WaitFor([&] { return !events.searchEnds.empty(); }));
  EXPECT_TRUE(events.Read<bool>([&] { return events.connects.empty(); }));
  EXPECT_EQ(host.RemotePlayer(), 0u);
}

TEST(PeerAuthString, OneExchangeShowsOneStringOnBothSidesAndARelayInBetweenShowsTwo) {
  const auto stringOf = [](Recorder& r) {
    r.WaitFor([&] {
      return std::any_of(r.created.begin(), r.created.end(),
                         [](const auto& p) { return !p.local; });
    });
    return r.Read<QString>([&] {
      for (const auto& p : r.created)
        if (!p.local) return p.authString;
      return QString();
    });
  };
  Pair direct;
  ASSERT_TRUE(direct.Connect());
  const QString both = stringOf(direct.hostEvents);
  EXPECT_EQ(both.size(), peer::handshake::kAuthStringLength);
  EXPECT_EQ(stringOf(direct.dialEvents), both);
  for (const QChar ch : both)
    EXPECT_TRUE(QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZ23456789").contains(ch));

  // One who holds the call's secret stands between 10002 and 10001: it hosts for the one and
  // dials the other, and passes on what it likes. Both get in; their strings differ (they match
  // by chance once in 2^20 calls).
  Recorder calleeEvents, towardsCallerEvents;
  peer::Session callee(calleeEvents, Options("10001", "10002"));
  peer::Session towardsCaller(towardsCallerEvents, Options("10001", "10002"));
  ASSERT_EQ(callee.Host(0), peer::kOk);
  ASSERT_EQ(towardsCaller.Host(0), peer::kOk);
  Recorder callerEvents, towardsCalleeEvents;
  std::unique_ptr<peer::Session> caller, towardsCallee;
  ASSERT_EQ(
      DialWith(callee.LocalPort(), Options("10002", "10001"), towardsCalleeEvents, towardsCallee),
      peer::kOk);
  ASSERT_EQ(DialWith(towardsCaller.LocalPort(), Options("10002", "10001"), callerEvents, caller),
            peer::kOk);
  const QString callerSees = stringOf(callerEvents), calleeSees = stringOf(calleeEvents);
  EXPECT_EQ(callerSees.size(), peer::handshake::kAuthStringLength);
  EXPECT_EQ(calleeSees.size(), peer::handshake::kAuthStringLength);
  EXPECT_NE(callerSees, calleeSees);
  EXPECT_EQ(stringOf(towardsCallerEvents), callerSees);
  EXPECT_EQ(stringOf(towardsCalleeEvents), calleeSees);
}

TEST(PeerAuthString, TwentyBitsOfTheTranscriptPickTheFourCharacters) {
  // Known answers: a code taken from fewer bits of the hash would read otherwise.
  const struct {
    std::uint8_t first;  // the transcript hash is first, first+1, ...
    const char* code;
  } known[] = {{0, "V9NK"}, {1, "8RLS"}, {0x80, "7HLB"}};
  for (const auto& k : known) {
    peer::handshake::Keys keys;
    for (std::size_t i = 0; i < keys.transcriptHash.size(); ++i)
      keys.transcriptHash[i] = static_cast<std::uint8_t>(k.first + i);
    EXPECT_EQ(peer::handshake::AuthString(keys), QString::fromLatin1(k.code)) << int(k.first);
  }
  // Every place takes each of the 32 characters: 5 bits each, none fixed.
  std::mt19937 random(20);
  std::vector<QSet<QChar>> seen(peer::handshake::kAuthStringLength);
  QSet<QString> codes;
  for (int n = 0; n < 4000; ++n) {
    peer::handshake::Keys keys;
    for (auto& b : keys.transcriptHash) b = static_cast<std::uint8_t>(random());
    const QString code = peer::handshake::AuthString(keys);
    ASSERT_EQ(code.size(), peer::handshake::kAuthStringLength);
    for (int i = 0; i < code.size(); ++i) seen[static_cast<std::size_t>(i)].insert(code[i]);
    codes.insert(code);
  }
  for (const auto& place : seen) EXPECT_EQ(place.size(), 32);
  // 4000 draws from 2^20 codes repeat about 8 times; from 2^16, about 120.
  EXPECT_GT(codes.size(), 3960);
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
