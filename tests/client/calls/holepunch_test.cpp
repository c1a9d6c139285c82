// The hole-punching steps against a recording surrounding: the probes and their targets, the
// timer items' periods, what counts as the other party's probe, and the keep-alive ticks
// before hosting or dialling.
#include "client/calls/holepunch.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace holepunch_test {

// The party's addresses as Peer() puts them in its block; RecordingSide prints addresses in hex
// without leading zeros, which is how the expected steps spell them.
constexpr std::uint32_t kPublic = 0x0A00A8C0, kPrivate = 0x0500000A;
// The other party's probes come from its public address, through a port its translation chose.
constexpr std::uint32_t kFrom = kPublic;
// Another host, which knows the token: the server hands it to every party of a call.
constexpr std::uint32_t kStranger = 0x0700A8C0;

// Turns each call the hole punch makes on its surrounding into one line of `steps`, in order, so a
// test can compare whole sequences.
class RecordingSide : public PunchSide {
 public:
  QStringList steps;
  // Sums the count of every SendProbes call, so keep-alive tests can check two probes per tick
  // without parsing steps.
  int probes = 0;
  void SendProbes(std::uint32_t ip, std::uint16_t port, int count) override {
    probes += count;
    steps << QStringLiteral("probe %1 %2:%3").arg(count).arg(ip, 0, 16).arg(port);
  }
  void EnlargeSocketBuffers(int bytes) override {
    steps << QStringLiteral("buffers %1").arg(bytes);
  }
  void ArmItem5(int ms) override { steps << QStringLiteral("item5 %1").arg(ms); }
  void StopItem5() override { steps << "item5 off"; }
  void SetItem16(bool on) override { steps << (on ? "item16 on" : "item16 off"); }
  void StartSetupTimer(int ms) override { steps << QStringLiteral("timer1 %1").arg(ms); }
  void StopSetupTimer() override { steps << "timer1 off"; }
  void StartPortSearch(std::uint16_t base) override {
    steps << QStringLiteral("search %1").arg(base);
  }
  void Trace(const QString& line) override { steps << "trace " + line; }
  void ConfirmStep(const QString& text, const QString& caption) override {
    steps << "box " + text + " " + caption;
  }
  void SetRemote(const QString& address, std::uint16_t port) override {
    steps << QStringLiteral("remote %1:%2").arg(address).arg(port);
  }
  void Host() override { steps << "host"; }
  void Dial() override { steps << "dial"; }
};

// The party's block: private address on port 4000, public address on port 5. Port 5 makes the
// search base wrap: 5 minus 10 modulo 65536 gives 65531. The token is the exact four bytes a probe
// must carry.
PeerAddressBlock Peer() {
  PeerAddressBlock b;
  b.publicIP = kPublic;
  b.privateIP = kPrivate;
  b.publicPort = 5;
  b.privatePort = 4000;
  b.token = *PunchToken::parse("\x11\x22\x33\x44", 4);
  return b;
}

// `punch` is declared after `side` and `tuning`, so both exist when it is constructed with them.
class HolePunchTest : public ::testing::Test {
 protected:
  RecordingSide side;
  TestSettings tuning;
  HolePunch punch{side, tuning};
  void Start(bool hostSide) {
    // Reset first, so one fixture can start the punch several times in a test.
    punch.ResetForCall();
    punch.Start(hostSide, Peer(), Peer().token);
  }
};

TEST_F(HolePunchTest, StrayDatagramsBeforeAnyCallAreIgnored) {
  // Before any Start, Found() already holds, so a matching datagram is refused and leaves no step.
  EXPECT_TRUE(punch.Found());
  EXPECT_FALSE(punch.Datagram(QByteArray("\x11\x22\x33\x44", 4), kFrom, 999));
  EXPECT_TRUE(side.steps.isEmpty());
}

TEST_F(HolePunchTest, PrivateProbesFirstThenThePublicOnesAndTheSearchAfterTheSidesPause) {
  for (bool hostSide : {true, false}) {
    side.steps.clear();
    // Twenty probes go to the private address first. Item 5's period depends on the side: 1000 ms
    // when hosting, 100 ms when dialling.
    Start(hostSide);
    EXPECT_EQ(side.steps, (QStringList{"trace CheckPort Begin...", "buffers 160000",
                                       "remote 10.0.0.5:4000", "probe 20 500000a:4000",
                                       "timer1 off", hostSide ? "item5 1000" : "item5 100"}));
    side.steps.clear();
    // Fires item 5 by hand: it stops itself, probes the public address, arms the set-up timer for
    // 60000 ms and starts the port search.
    punch.Item5();
    // Interval seconds for the search, from 10 below the public port (wrapping).
    EXPECT_EQ(side.steps, (QStringList{"item5 off", "remote 192.168.0.10:5", "probe 20 a00a8c0:5",
                                       "timer1 60000", "search 65531"}));
  }
}

TEST_F(HolePunchTest, OnlyExactlyTheOtherPartysTokenCounts) {
  Start(false);
  // A short token, one changed last byte, one extra byte, an empty datagram and a different four
  // bytes: only an exact match counts.
  const QByteArray wrong[] = {QByteArray("\x11\x22\x33", 3), QByteArray("\x11\x22\x33\x45", 4),
                              QByteArray("\x11\x22\x33\x44\x00", 5), QByteArray(),
                              QByteArray("\x01\x02\x03\x04", 4)};
  side.steps.clear();
  for (const QByteArray& d : wrong) EXPECT_FALSE(punch.Datagram(d, kFrom, 999)) << d.toHex();
  EXPECT_FALSE(punch.Found());
  EXPECT_TRUE(side.steps.isEmpty());

  // The port the datagram came from, 40123, replaces the block's ports as the remote address.
  EXPECT_TRUE(punch.Datagram(QByteArray("\x11\x22\x33\x44", 4), kFrom, 40123));
  EXPECT_TRUE(punch.Found());
  // Finding the party stops the set-up timer and item 5, then switches on item 16 for the
  // keep-alive ticks.
  EXPECT_EQ(side.steps, (QStringList{"remote 192.168.0.10:40123",
                                     "trace Found Remote Address  192.168.0.10:40123", "timer1 off",
                                     "item5 off", "item16 on", "trace foundFlag = true"}));
  // Once found, the next probe changes nothing.
  side.steps.clear();
  EXPECT_FALSE(punch.Datagram(QByteArray("\x11\x22\x33\x44", 4), kFrom, 1));
  EXPECT_TRUE(side.steps.isEmpty());
}

TEST_F(HolePunchTest, TheTokenCountsOnlyFromAnAddressTheServerGaveForTheParty) {
  const struct {
    const char* what;
    std::uint32_t from;
    std::uint16_t port;
    bool found;
  } cases[] = {
      {"another host with the token", kStranger, 4000, false},
      {"another host, from the party's own port", kStranger, 5, false},
      {"the party's private address (one LAN)", kPrivate, 4000, true},
      {"the party's public address, a port its translation chose", kPublic, 40999, true},
  };
  // Each case restarts the punch, so Found() is false again before the datagram.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Start(false);
    side.steps.clear();
    EXPECT_EQ(punch.Datagram(QByteArray("\x11\x22\x33\x44", 4), c.from, c.port), c.found);
    EXPECT_EQ(punch.Found(), c.found);
    // Nothing of a stranger's probe reaches the call: no address, no timer, no host or dial.
    EXPECT_EQ(side.steps.filter("remote").size(), c.found ? 1 : 0);
    EXPECT_EQ(side.steps.contains("item16 on"), c.found);
  }
  // A stranger's probe first, the party's after it: the party's address is the one taken.
  Start(true);
  EXPECT_FALSE(punch.Datagram(QByteArray("\x11\x22\x33\x44", 4), kStranger, 4000));
  side.steps.clear();
  EXPECT_TRUE(punch.Datagram(QByteArray("\x11\x22\x33\x44", 4), kPublic, 40124));
  EXPECT_EQ(side.steps.first(), "remote 192.168.0.10:40124");
  // kHostTicks + 1 ticks take the hosting side past its keep-alive probes.
  for (int i = 0; i <= HolePunch::kHostTicks; ++i) punch.Item16();
  EXPECT_TRUE(side.steps.contains("probe 2 a00a8c0:40124"));
  // No step at all carries the stranger's address.
  EXPECT_FALSE(side.steps.filter("700a8c0").size());
}

TEST_F(HolePunchTest, KeepAliveTicksThenTheCalleeHostsAndTheCallerDials) {
  const struct {
    bool hostSide;
    int ticks;
    const char* step;
  } cases[] = {{true, 12, "host"}, {false, 82, "dial"}};
  for (const auto& c : cases) {
    Start(c.hostSide);
    // Before the party is found, a tick sends nothing; the count starts at the datagram.
    punch.Item16();  // not found yet: nothing
    punch.Datagram(QByteArray("\x11\x22\x33\x44", 4), kFrom, 40123);
    side.steps.clear();
    side.probes = 0;
    for (int i = 0; i < c.ticks; ++i) punch.Item16();
    // Each tick sends two probes to the address the datagram came from.
    EXPECT_EQ(side.probes, 2 * c.ticks);
    EXPECT_EQ(side.steps.last(), "probe 2 a00a8c0:40123");
    side.steps.clear();
    // One tick past the count ends the punch: trace, item 16 off, then host or dial.
    punch.Item16();
    EXPECT_EQ(side.steps, (QStringList{QString("trace ") + (c.hostSide ? "Host" : "Dial"),
                                       "item16 off", c.step}));
    EXPECT_FALSE(punch.Running());
  }
}

TEST_F(HolePunchTest, WithDebugTwoABoxWaitsBeforeTheStepAndWithoutDebugNoTraceLines) {
  TestSettings t;
  t.debug = 2;
  // The new tuning takes effect from the next Start.
  punch.SetTuning(t);
  Start(true);
  punch.Datagram(QByteArray("\x11\x22\x33\x44", 4), kFrom, 40123);
  for (int i = 0; i < 12; ++i) punch.Item16();
  side.steps.clear();
  punch.Item16();
  // With debug 2, the confirmation box sits between switching item 16 off and hosting, showing the
  // step and the remote port.
  EXPECT_EQ(side.steps, (QStringList{"trace Host", "item16 off", "box host 40123", "host"}));

  t.debug = 0;
  punch.SetTuning(t);
  Start(false);
  side.steps.clear();
  punch.Datagram(QByteArray("\x11\x22\x33\x44", 4), kFrom, 40123);
  // With debug 0, the found trace line is left out.
  EXPECT_FALSE(side.steps.contains("trace foundFlag = true"));
}

}  // namespace holepunch_test
