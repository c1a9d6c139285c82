// Delivery over a bad path, a peer that stops answering, and closing while messages flow.
#include <gtest/gtest.h>

#include <random>
#include <thread>

#include "lossyrelay.h"
#include "peertestutil.h"

namespace {

using peer::Priority;
using peertest::Options;
using peertest::Pair;

TEST(PeerDelivery, EverythingArrivesInOrderThroughARelayThatLosesDuplicatesAndReorders) {
  Pair pair;
  const std::uint16_t hostPort = pair.HostOnly();
  peertest::LossyRelay relay(hostPort, 10);
  peer::AsyncHandle h = 0;
  ASSERT_EQ(pair.dial->FindHost(QStringLiteral("127.0.0.1"), relay.port(), 0, 40, 100, &h),
            peer::kPending);
  ASSERT_TRUE(pair.dialEvents.WaitFor([&] { return !pair.dialEvents.answers.empty(); }));
  ASSERT_EQ(pair.dial->Connect(pair.dialEvents.Read<peer::HostAnswer>(
                [&] { return pair.dialEvents.answers.front(); })),
            peer::kPending);
  ASSERT_TRUE(pair.dialEvents.WaitFor([&] { return !pair.dialEvents.connects.empty(); }));
  ASSERT_EQ(pair.dialEvents.connects.front(), peer::kOk);
  // The host admits the dialler once the dialler has confirmed the exchange.
  ASSERT_TRUE(pair.hostEvents.WaitFor([&] { return pair.hostEvents.created.size() == 2; }));

  std::mt19937 rng(7);
  constexpr int kCount = 300;
  std::uint32_t seq[peer::kPriorities] = {0, 0};
  for (int i = 0; i < kCount; ++i) {
    const Priority p = (rng() % 3 == 0) ? Priority::High : Priority::Normal;
    const std::size_t size = 16 + rng() % (p == Priority::High ? 1800 : 20000);
    const auto m = peertest::Numbered(p, seq[static_cast<int>(p)]++, size);
    // Both ways at once.
    ASSERT_EQ(pair.host->SendTo(pair.host->RemotePlayer(), m.data(), m.size(), p), peer::kOk);
    ASSERT_EQ(pair.dial->SendTo(pair.dial->RemotePlayer(), m.data(), m.size(), p), peer::kOk);
  }
  for (auto* events : {&pair.dialEvents, &pair.hostEvents}) {
    ASSERT_TRUE(events->WaitFor([&] { return events->messages.size() == kCount; }));
    std::uint32_t next[peer::kPriorities] = {0, 0};
    for (const auto& m : events->messages) {
      Priority p;
      std::uint32_t s;
      ASSERT_TRUE(peertest::CheckNumbered(m.data, &p, &s));
      ASSERT_EQ(s, next[static_cast<int>(p)]++);
    }
  }
  EXPECT_GT(relay.dropped(), 0);
  EXPECT_GT(relay.duplicated(), 0);
  EXPECT_GT(relay.reordered(), 0);
}

TEST(PeerDelivery, APeerThatStopsAnsweringIsDestroyedAfterThePeerTimeOut) {
  peer::SessionOptions hostOptions = Options("10001", "10002");
  peer::SessionOptions dialOptions = Options("10002", "10001");
  hostOptions.peerTimeoutMs = dialOptions.peerTimeoutMs = 1000;
  Pair pair(hostOptions, dialOptions);
  const std::uint16_t hostPort = pair.HostOnly();
  peertest::LossyRelay relay(hostPort, 0);
  ASSERT_EQ(pair.dial->FindHost(QStringLiteral("127.0.0.1"), relay.port(), 0, 20, 100, nullptr),
            peer::kPending);
  ASSERT_TRUE(pair.dialEvents.WaitFor([&] { return !pair.dialEvents.answers.empty(); }));
  pair.dial->Connect(
      pair.dialEvents.Read<peer::HostAnswer>([&] { return pair.dialEvents.answers.front(); }));
  ASSERT_TRUE(pair.dialEvents.WaitFor([&] { return !pair.dialEvents.connects.empty(); }));
  ASSERT_EQ(pair.dialEvents.connects.front(), peer::kOk);
  ASSERT_TRUE(pair.hostEvents.WaitFor([&] { return pair.hostEvents.created.size() == 2; }));
  const peer::PlayerId dialId = pair.dial->LocalPlayer();
  const peer::PlayerId hostId = pair.host->LocalPlayer();
  relay.Cut();
  ASSERT_TRUE(pair.hostEvents.WaitFor([&] { return !pair.hostEvents.destroyed.empty(); }));
  EXPECT_EQ(pair.hostEvents.destroyed, std::vector<peer::PlayerId>{dialId});
  ASSERT_TRUE(pair.dialEvents.WaitFor([&] { return !pair.dialEvents.destroyed.empty(); }));
  EXPECT_EQ(pair.dialEvents.destroyed, std::vector<peer::PlayerId>{hostId});
  const char byte = 1;
  EXPECT_EQ(pair.host->SendTo(dialId, &byte, 1, Priority::High), peer::kErrNoConnection);
}

TEST(PeerDelivery, ClosingWhileMessagesFlowNeverCallsTheHandlerAfterClose) {
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    auto pair = std::make_unique<Pair>();
    ASSERT_TRUE(pair->Connect());
    std::atomic<bool> stop{false};
    auto pump = [&stop](peer::Session* s, peer::PlayerId to, unsigned seed) {
      std::mt19937 rng(seed);
      for (std::uint32_t i = 0; i < 200000 && !stop.load(); ++i) {
        const Priority p = (i % 4 == 0) ? Priority::High : Priority::Normal;
        const auto m = peertest::Numbered(p, i, 16 + rng() % 9000);
        if (s->SendTo(to, m.data(), m.size(), p) != peer::kOk) break;
        if (s->SendQueue(to, p).bytes > 512 * 1024) std::this_thread::yield();
      }
    };
    std::thread a(pump, pair->host.get(), pair->host->RemotePlayer(), round);
    std::thread b(pump, pair->dial.get(), pair->dial->RemotePlayer(), round + 100);
    const std::size_t seen = 5 + static_cast<std::size_t>(round) * 7;
    ASSERT_TRUE(pair->dialEvents.WaitFor([&] { return pair->dialEvents.messages.size() >= seen; }));
    // One side closes, or is destroyed, in the middle of the flow; the other closes after.
    if (round % 3 == 2) {
      stop = true;
      a.join();
      pair->host.reset();
      pair->hostEvents.closed = true;
    } else if (round % 2 == 0) {
      pair->host->Close();
      pair->hostEvents.closed = true;
    } else {
      pair->dial->Close();
      pair->dialEvents.closed = true;
    }
    if (pair->host) pair->host->Close();
    pair->hostEvents.closed = true;
    pair->dial->Close();
    pair->dialEvents.closed = true;
    stop = true;
    if (a.joinable()) a.join();
    b.join();
    EXPECT_EQ(pair->hostEvents.callsAfterClose.load(), 0);
    EXPECT_EQ(pair->dialEvents.callsAfterClose.load(), 0);
  }
}

}  // namespace
