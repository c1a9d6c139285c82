// Two sessions in one process on 127.0.0.1: host and search, connect, and guaranteed
// messages in order per priority.
#include <gtest/gtest.h>

#include <random>

#include "peertestutil.h"

namespace {

using peer::Priority;
using peertest::Pair;

TEST(PeerSession, HostSearchAndConnectCreateBothPlayersOnBothSides) {
  Pair pair;
  ASSERT_TRUE(pair.Connect());
  const peer::PlayerId hostId = pair.host->LocalPlayer();
  const peer::PlayerId dialId = pair.dial->LocalPlayer();
  ASSERT_NE(hostId, 0u);
  ASSERT_NE(dialId, 0u);
  EXPECT_NE(hostId, dialId);
  EXPECT_EQ(pair.host->RemotePlayer(), dialId);
  EXPECT_EQ(pair.dial->RemotePlayer(), hostId);

  auto& h = pair.hostEvents;
  auto& d = pair.dialEvents;
  std::lock_guard hl(h.mu);
  std::lock_guard dl(d.mu);
  // The host's own player exists from the start of hosting, the dialler's joins later.
  ASSERT_EQ(h.created.size(), 2u);
  EXPECT_TRUE(h.created[0].local);
  EXPECT_EQ(h.created[0].id, hostId);
  EXPECT_FALSE(h.created[1].local);
  EXPECT_EQ(h.created[1].id, dialId);
  EXPECT_EQ(h.created[1].name, QStringLiteral("10002"));
  // The dialler learns of both players before its connect completes.
  ASSERT_EQ(d.created.size(), 2u);
  EXPECT_TRUE(d.created[0].local);
  EXPECT_EQ(d.created[1].id, hostId);
  EXPECT_EQ(d.created[1].name, QStringLiteral("10001"));
  ASSERT_EQ(d.answers.size(), 1u);
  EXPECT_EQ(d.answers[0].host.port, pair.host->LocalPort());
  EXPECT_EQ(d.answers[0].sessionName, QStringLiteral("Video Chat"));
  EXPECT_EQ(d.answers[0].localPort, pair.dial->LocalPort());
  ASSERT_EQ(d.searchEnds.size(), 1u);
  EXPECT_EQ(d.searchEnds[0].second, peer::kOk);
  EXPECT_EQ(d.connects, std::vector<peer::Result>{peer::kOk});
  EXPECT_EQ(pair.host->PlayerName(dialId), QStringLiteral("10002"));
  EXPECT_EQ(pair.dial->PlayerName(dialId), QStringLiteral("10002"));
  EXPECT_EQ(h.callsOnTestThread.load() + d.callsOnTestThread.load(), 0);
}

TEST(PeerSession, TwoThousandMixedMessagesArriveWholeAndInOrderPerPriority) {
  // The dialler stops answering while the host queues: no peer time-out meanwhile.
  peer::SessionOptions hostOptions = peertest::Options("10001", "10002");
  peer::SessionOptions dialOptions = peertest::Options("10002", "10001");
  hostOptions.peerTimeoutMs = dialOptions.peerTimeoutMs = 10 * peertest::kWaitMs;
  Pair pair(hostOptions, dialOptions);
  ASSERT_TRUE(pair.Connect());
  const peer::PlayerId to = pair.host->RemotePlayer();
  // The sizes of the four kinds of packets the client sends: speech, video frames (most of
  // them small, some up to the largest one), commands, and file or screen data.
  std::mt19937 rng(16);
  const std::size_t kinds[][2] = {{16, 306}, {16, 8192}, {16, 1804}, {16, 30009}, {80000, 88013}};
  std::vector<std::vector<char>> sent[peer::kPriorities];
  std::size_t total = 0;
  // The dialler holds its first message, so nothing is acknowledged while the host queues the
  // others: they are queued only once it holds it. (Queued at once, as many as the dialler
  // took in before its first call could be acknowledged; on a loaded machine that was over a
  // hundred.)
  pair.dialEvents.hold = true;
  for (std::uint32_t i = 0; i < 2000; ++i) {
    if (i == 1) ASSERT_TRUE(peertest::Eventually([&] { return pair.dialEvents.held.load() > 0; }));
    const int roll = static_cast<int>(rng() % 40);
    const int kind = roll == 0 ? 4 : roll % 4;
    const Priority p = (kind == 0 || kind == 2) ? Priority::High : Priority::Normal;
    const auto& range = kinds[kind];
    const std::size_t size = range[0] + rng() % (range[1] - range[0] + 1);
    auto& list = sent[static_cast<int>(p)];
    list.push_back(peertest::Numbered(p, static_cast<std::uint32_t>(list.size()), size));
    ASSERT_EQ(pair.host->SendTo(to, list.back().data(), list.back().size(), p), peer::kOk);
    total += size;
  }
  const peer::QueueInfo normal = pair.host->SendQueue(to, Priority::Normal);
  const peer::QueueInfo high = pair.host->SendQueue(to, Priority::High);
  EXPECT_GT(normal.bytes, 0u);
  EXPECT_GT(high.bytes, 0u);
  EXPECT_GT(normal.messages + high.messages, 1900u);
  EXPECT_LE(normal.bytes + high.bytes, total);
  pair.dialEvents.hold = false;

  ASSERT_TRUE(pair.dialEvents.WaitFor([&] { return pair.dialEvents.messages.size() == 2000; }));
  std::uint32_t next[peer::kPriorities] = {0, 0};
  for (const auto& m : pair.dialEvents.messages) {
    Priority p;
    std::uint32_t seq;
    ASSERT_TRUE(peertest::CheckNumbered(m.data, &p, &seq));
    EXPECT_EQ(m.priority, p);
    EXPECT_EQ(m.sender, pair.host->LocalPlayer());
    const int i = static_cast<int>(p);
    ASSERT_EQ(seq, next[i]) << "out of order at priority " << i;
    EXPECT_EQ(m.data, sent[i][seq]);
    ++next[i];
  }
  // Everything acknowledged: both queues empty again.
  ASSERT_TRUE(peertest::Eventually([&] {
    return pair.host->SendQueue(to, Priority::Normal).bytes == 0 &&
           pair.host->SendQueue(to, Priority::High).bytes == 0;
  }));
  EXPECT_EQ(pair.host->SendQueue(to, Priority::Normal).messages, 0u);
  EXPECT_EQ(pair.host->SendQueue(to, Priority::High).messages, 0u);
  pair.CloseBoth();
  EXPECT_EQ(pair.dialEvents.callsAfterClose.load(), 0);
}

TEST(PeerSession, HighPriorityGoesAheadOfWaitingNormalMessages) {
  Pair pair;
  ASSERT_TRUE(pair.Connect());
  const peer::PlayerId to = pair.dial->RemotePlayer();
  pair.hostEvents.hold = true;
  for (std::uint32_t i = 0; i < 40; ++i) {
    const auto m = peertest::Numbered(Priority::Normal, i, 80000);
    ASSERT_EQ(pair.dial->SendTo(to, m.data(), m.size(), Priority::Normal), peer::kOk);
  }
  const auto urgent = peertest::Numbered(Priority::High, 0, 40);
  ASSERT_EQ(pair.dial->SendTo(to, urgent.data(), urgent.size(), Priority::High), peer::kOk);
  pair.hostEvents.hold = false;
  ASSERT_TRUE(pair.hostEvents.WaitFor([&] { return pair.hostEvents.messages.size() == 41; }));
  std::size_t at = 0;
  for (std::size_t i = 0; i < pair.hostEvents.messages.size(); ++i)
    if (pair.hostEvents.messages[i].priority == Priority::High) at = i;
  // Only what was already on its way when it was queued arrives before it.
  EXPECT_LT(at, 10u);
}

TEST(PeerSession, LargeScreenSizedMessageIsCutAndJoinedAgain) {
  Pair pair;
  ASSERT_TRUE(pair.Connect());
  const auto big = peertest::Numbered(Priority::Normal, 7, 1280 * 1024 + 28000);
  ASSERT_EQ(pair.host->SendTo(pair.host->RemotePlayer(), big.data(), big.size(), Priority::Normal),
            peer::kOk);
  ASSERT_TRUE(pair.dialEvents.WaitFor([&] { return pair.dialEvents.messages.size() == 1; }));
  EXPECT_EQ(pair.dialEvents.messages[0].data, big);
}

TEST(PeerSession, SendsThatCannotGoAreRefused) {
  Pair pair;
  const char byte = 'x';
  // Before any remote player exists.
  EXPECT_EQ(pair.host->SendTo(12345, &byte, 1, Priority::Normal), peer::kErrNoConnection);
  ASSERT_TRUE(pair.Connect());
  const peer::PlayerId remote = pair.host->RemotePlayer();
  const std::vector<char> tooBig(4 * 1024 * 1024 + 1, 'x');
  struct Case {
    const char* what;
    peer::PlayerId to;
    const char* data;
    std::size_t size;
    peer::Result expected;
  } cases[] = {
      {"to oneself", pair.host->LocalPlayer(), &byte, 1, peer::kErrInvalidParam},
      {"to nobody", 0, &byte, 1, peer::kErrInvalidParam},
      {"to another player", remote + 1, &byte, 1, peer::kErrNoConnection},
      {"empty", remote, &byte, 0, peer::kErrInvalidParam},
      {"no bytes", remote, nullptr, 1, peer::kErrInvalidParam},
      {"larger than a message may be", remote, tooBig.data(), tooBig.size(),
       peer::kErrInvalidParam},
      {"one byte", remote, &byte, 1, peer::kOk},
  };
  for (const auto& c : cases)
    EXPECT_EQ(pair.host->SendTo(c.to, c.data, c.size, Priority::High), c.expected) << c.what;
  EXPECT_EQ(pair.host->SendQueue(remote + 1, Priority::High).messages, 0u);
}

TEST(PeerSession, KeptBuffersStayValidUntilReturnedAlsoAfterClose) {
  Pair pair;
  ASSERT_TRUE(pair.Connect());
  pair.dialEvents.keepBuffers = true;
  for (std::uint32_t i = 0; i < 5; ++i) {
    const auto m = peertest::Numbered(Priority::High, i, 100 + i);
    pair.host->SendTo(pair.host->RemotePlayer(), m.data(), m.size(), Priority::High);
  }
  ASSERT_TRUE(pair.dialEvents.WaitFor([&] { return pair.dialEvents.keptBuffers.size() == 5; }));
  EXPECT_EQ(pair.dial->KeptBuffers(), 5u);
  pair.dial->ReturnBuffer(pair.dialEvents.keptBuffers[0]);
  pair.dial->ReturnBuffer(pair.dialEvents.keptBuffers[0]);  // a second return does nothing
  EXPECT_EQ(pair.dial->KeptBuffers(), 4u);
  pair.CloseBoth();
  EXPECT_EQ(pair.dial->KeptBuffers(), 4u);
  for (std::size_t i = 1; i < 5; ++i) pair.dial->ReturnBuffer(pair.dialEvents.keptBuffers[i]);
  EXPECT_EQ(pair.dial->KeptBuffers(), 0u);
}

TEST(PeerSession, CloseDestroysTheRemotePlayerThenTheLocalOneOnBothSides) {
  Pair pair;
  ASSERT_TRUE(pair.Connect());
  const peer::PlayerId hostId = pair.host->LocalPlayer();
  const peer::PlayerId dialId = pair.dial->LocalPlayer();
  pair.dial->Close();
  pair.dialEvents.closed = true;
  EXPECT_EQ(pair.dialEvents.destroyed, (std::vector<peer::PlayerId>{hostId, dialId}));
  // The host learns of the departure at once, not after the peer time-out.
  ASSERT_TRUE(pair.hostEvents.WaitFor([&] { return pair.hostEvents.destroyed.size() == 1; }));
  EXPECT_EQ(pair.hostEvents.destroyed[0], dialId);
  EXPECT_EQ(pair.host->RemotePlayer(), 0u);
  pair.host->Close();
  pair.host->Close();
  pair.hostEvents.closed = true;
  EXPECT_EQ(pair.hostEvents.destroyed, (std::vector<peer::PlayerId>{dialId, hostId}));
  EXPECT_EQ(pair.dialEvents.callsAfterClose.load() + pair.hostEvents.callsAfterClose.load(), 0);
}

}  // namespace
