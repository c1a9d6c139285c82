// Attacks on a running call and on the host's room for new connections, from a process of
// their own (attacker/peerattacker.cpp) that writes ENet's datagrams by hand.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "peertestutil.h"
#include "support/pipedchild.h"

namespace forgery_test {

using namespace peer;
using peertest::Options;
using peertest::Recorder;

// A call whose datagrams all pass the attacker's tap.
struct TappedCall {
  peertest::Pair pair;
  std::unique_ptr<PipedChild> tap;

  bool Open() {
    const std::uint16_t hostPort = pair.HostOnly();
    tap = std::make_unique<PipedChild>(TOLBRIN_PEER_ATTACKER,
                                       std::vector<std::string>{"tap", std::to_string(hostPort)});
    const std::string line = tap->ReadLine(peertest::kWaitMs);
    if (line.rfind("port ", 0) != 0) return false;
    const auto via = static_cast<std::uint16_t>(std::stoi(line.substr(5)));
    if (pair.dial->FindHost(QStringLiteral("127.0.0.1"), via, 0, 20, 100, nullptr) != kPending)
      return false;
    if (!pair.dialEvents.WaitFor([&] { return !pair.dialEvents.answers.empty(); })) return false;
    if (pair.dial->Connect(pair.dialEvents.answers.front()) != kPending) return false;
    return pair.hostEvents.WaitFor([&] { return pair.hostEvents.created.size() == 2; }) &&
           pair.dialEvents.WaitFor([&] { return pair.dialEvents.created.size() == 2; });
  }

  // Sends one message of `size` bytes each way and waits for both.
  bool Exchange(std::uint32_t seq, std::size_t size) {
    const std::size_t toHost = Count(pair.hostEvents), toDialler = Count(pair.dialEvents);
    const auto m = peertest::Numbered(Priority::Normal, seq, size);
    if (pair.dial->SendTo(pair.dial->RemotePlayer(), m.data(), m.size(), Priority::Normal) != kOk ||
        pair.host->SendTo(pair.host->RemotePlayer(), m.data(), m.size(), Priority::Normal) != kOk)
      return false;
    return pair.hostEvents.WaitFor([&] { return pair.hostEvents.messages.size() > toHost; }) &&
           pair.dialEvents.WaitFor([&] { return pair.dialEvents.messages.size() > toDialler; }) &&
           pair.hostEvents.messages.back().data == m && pair.dialEvents.messages.back().data == m;
  }

  static std::size_t Count(Recorder& r) {
    return r.Read<std::size_t>([&] { return r.messages.size(); });
  }
};

TEST(PeerForgery, NoDatagramFromTheTapEndsOrDisturbsTheCall) {
  const char* attacks[] = {"disconnect", "reset", "flip", "replay", "reflect"};
  for (const char* attack : attacks) {
    SCOPED_TRACE(attack);
    TappedCall call;
    ASSERT_TRUE(call.Open());
    // Data both ways, so that the tap has seen the peers, their sessions and what data looks
    // like on the path.
    ASSERT_TRUE(call.Exchange(1, 3000));
    const std::size_t hostDrops = call.pair.host->Dropped().datagrams;
    const std::size_t dialDrops = call.pair.dial->Dropped().datagrams;
    ASSERT_TRUE(call.tap->WriteLine(attack));
    // A flip changes the next datagrams with data, which the next messages make.
    if (std::string(attack) == "flip") ASSERT_TRUE(call.Exchange(2, 3000));
    ASSERT_EQ(call.tap->ReadLine(peertest::kWaitMs), std::string("sent ") + attack);
    // Each side drops what the tap made before its transport reads it...
    ASSERT_TRUE(peertest::Eventually([&] {
      return call.pair.host->Dropped().datagrams > hostDrops &&
             call.pair.dial->Dropped().datagrams > dialDrops;
    }));
    // ...and the call goes on: what is sent after the attack arrives, nobody left.
    ASSERT_TRUE(call.Exchange(3, 3000));
    ASSERT_TRUE(call.Exchange(4, 40));
    EXPECT_NE(call.pair.host->RemotePlayer(), 0u);
    EXPECT_NE(call.pair.dial->RemotePlayer(), 0u);
    EXPECT_TRUE(
        call.pair.hostEvents.Read<bool>([&] { return call.pair.hostEvents.destroyed.empty(); }));
    EXPECT_TRUE(
        call.pair.dialEvents.Read<bool>([&] { return call.pair.dialEvents.destroyed.empty(); }));
    EXPECT_EQ(call.pair.host->Dropped().unopened, 0u);
    EXPECT_EQ(call.pair.dial->Dropped().unopened, 0u);
  }
}

TEST(PeerLimits, TheRealDiallerConnectsWhileUnansweredConnectsFloodTheHost) {
  // 64 CONNECTs a round with new connect ids, never acknowledged, from one socket and from 64.
  for (const int sockets : {1, 64}) {
    SCOPED_TRACE(sockets);
    Recorder hostEvents;
    Session host(hostEvents, Options("10001", "10002"));
    ASSERT_EQ(host.Host(0), kOk);
    PipedChild flood(TOLBRIN_PEER_ATTACKER, {"flood", std::to_string(host.LocalPort()),
                                             std::to_string(sockets), "4000", "5"});
    ASSERT_EQ(flood.ReadLine(peertest::kWaitMs), "flooding");
    Recorder dialEvents;
    Session dial(dialEvents, Options("10002", "10001"));
    ASSERT_EQ(dial.FindHost(QStringLiteral("127.0.0.1"), host.LocalPort(), 0, 20, 100, nullptr),
              kPending);
    ASSERT_TRUE(dialEvents.WaitFor([&] { return !dialEvents.answers.empty(); }));
    ASSERT_EQ(dial.Connect(dialEvents.answers.front()), kPending);
    ASSERT_TRUE(dialEvents.WaitFor([&] { return !dialEvents.connects.empty(); }));
    EXPECT_EQ(dialEvents.Read<Result>([&] { return dialEvents.connects.front(); }), kOk);
    EXPECT_TRUE(hostEvents.WaitFor([&] { return hostEvents.created.size() == 2; }));
    EXPECT_TRUE(flood.Running()) << "the flood ended before the dialler was through";
    flood.CloseInput();
  }
}

TEST(PeerLimits, AConnectThatNeverFinishesEndsAtItsDeadline) {
  // ENet itself would wait for its acknowledgement far longer, and never tell the session.
  // The deadline counts from the CONNECT, so the attacker's count is never below it; the
  // session looks at its links every few milliseconds.
  struct Case {
    int setMs;  // 0: the session's own default
    int deadlineMs;
  } cases[] = {{300, 300}, {0, 3000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deadlineMs);
    SessionOptions o = Options("10001", "10002");
    if (c.setMs) o.unprovenTimeoutMs = c.setMs;
    Recorder hostEvents;
    Session host(hostEvents, o);
    ASSERT_EQ(host.Host(0), kOk);
    PipedChild halfOpen(TOLBRIN_PEER_ATTACKER, {"halfopen", std::to_string(host.LocalPort())});
    EXPECT_EQ(halfOpen.ReadLine(peertest::kWaitMs), "answered");
    const std::string told = halfOpen.ReadLine(peertest::kWaitMs);
    ASSERT_EQ(told.rfind("told to go after ", 0), 0u) << told;
    const int ms = std::stoi(told.substr(17));
    EXPECT_GE(ms, c.deadlineMs);
    // Well before a deadline two seconds longer would end it.
    EXPECT_LT(ms, c.deadlineMs + 1500);
  }
}

TEST(PeerLimits, TheHostKeeps128UnprovenLinksAndMakesRoomForTheNext) {
  SessionOptions o = Options("10001", "10002");
  o.unprovenTimeoutMs = 60000;  // none of them goes for its deadline meanwhile
  Recorder hostEvents;
  Session host(hostEvents, o);
  ASSERT_EQ(host.Host(0), kOk);
  PipedChild many(TOLBRIN_PEER_ATTACKER, {"halfopen", std::to_string(host.LocalPort()), "128"});
  ASSERT_EQ(many.ReadLine(peertest::kWaitMs), "answered 128");
  EXPECT_EQ(host.Dropped().evicted, 0u);
  EXPECT_EQ(host.Dropped().connects, 0u);
  // The place of the next is made before it is answered.
  ASSERT_TRUE(many.WriteLine("more"));
  ASSERT_EQ(many.ReadLine(peertest::kWaitMs), "answered 129");
  EXPECT_EQ(host.Dropped().evicted, 1u);
  ASSERT_TRUE(many.WriteLine("more"));
  ASSERT_EQ(many.ReadLine(peertest::kWaitMs), "answered 130");
  EXPECT_EQ(host.Dropped().evicted, 2u);
  EXPECT_EQ(host.Dropped().connects, 0u);
  many.CloseInput();
}

TEST(PeerLimits, AFullHostPushesOutALinkPickedAtRandom) {
  // 128 connections that finished ENet's handshake, then 64 more one after the other, each
  // from a port of its own: each of those takes the place of one picked at random. The
  // oldest first would leave 64 of the first; the newest first, 127.
  SessionOptions o = Options("10001", "10002");
  o.unprovenTimeoutMs = 60000;
  Recorder hostEvents;
  Session host(hostEvents, o);
  ASSERT_EQ(host.Host(0), kOk);
  PipedChild flood(TOLBRIN_HANDSHAKE_FLOOD, {std::to_string(host.LocalPort()), "128", "0"});
  ASSERT_EQ(flood.ReadLine(peertest::kWaitMs), "connected 128");
  EXPECT_EQ(host.Dropped().evicted, 0u);
  ASSERT_TRUE(flood.WriteLine("more 64"));
  ASSERT_EQ(flood.ReadLine(peertest::kWaitMs), "connected 192");
  EXPECT_EQ(host.Dropped().evicted, 64u);
  ASSERT_TRUE(flood.WriteLine("hello 128"));
  const std::string alive = flood.ReadLine(peertest::kWaitMs);
  int first = 0, later = 0;
  ASSERT_EQ(std::sscanf(alive.c_str(), "alive %d %d", &first, &later), 2) << alive;
  EXPECT_EQ(first + later, 128);
  // In 20000 draws of this fill, between 67 and 88 of the first stayed.
  EXPECT_GT(first, 64);
  EXPECT_LT(first, 100);
  flood.CloseInput();
}

TEST(PeerLimits, TheRealDiallerGetsInWhileConnectionsFromMorePortsThanThereIsRoomForFlood) {
  // 200 ports that each connect anew every 100 ms and finish ENet's handshake. A link that
  // has shown its Hello goes only after those that did not; one still before it may be
  // picked, and its connect fails: the caller dials again, as a user would.
  Recorder hostEvents;
  Session host(hostEvents, Options("10001", "10002"));
  ASSERT_EQ(host.Host(0), kOk);
  PipedChild flood(TOLBRIN_HANDSHAKE_FLOOD, {std::to_string(host.LocalPort()), "200", "100"});
  ASSERT_EQ(flood.ReadLine(peertest::kWaitMs), "flooding");
  Result r = kErrTimedOut;
  int tries = 0;
  while (r != kOk && tries < 3) {
    ++tries;
    Recorder dialEvents;
    SessionOptions d = Options("10002", "10001");
    d.connectTimeoutMs = 3000;
    Session dial(dialEvents, d);
    ASSERT_EQ(dial.FindHost(QStringLiteral("127.0.0.1"), host.LocalPort(), 0, 20, 100, nullptr),
              kPending);
    ASSERT_TRUE(dialEvents.WaitFor([&] { return !dialEvents.answers.empty(); }));
    ASSERT_EQ(dial.Connect(dialEvents.answers.front()), kPending);
    ASSERT_TRUE(dialEvents.WaitFor([&] { return !dialEvents.connects.empty(); }));
    r = dialEvents.Read<Result>([&] { return dialEvents.connects.front(); });
    if (r == kOk) {
      EXPECT_TRUE(hostEvents.WaitFor([&] { return hostEvents.created.size() == 2; }));
      EXPECT_TRUE(flood.Running()) << "the flood ended before the dialler was through";
    }
  }
  EXPECT_EQ(r, kOk) << tries << " tries";
  RecordProperty("tries", tries);
  flood.CloseInput();
  const std::string done = flood.ReadLine(peertest::kWaitMs);
  ASSERT_EQ(done.rfind("done ", 0), 0u) << done;
  // It went on connecting while the dialler came in: more than one round.
  EXPECT_GT(std::stol(done.substr(5)), 200);
  EXPECT_GT(host.Dropped().evicted, 0u);
}

}  // namespace forgery_test
