// Two client processes on one machine hold a call's peer session: this test dials a second
// process that hosts with the client's own code and sends everything back.
#include <gtest/gtest.h>

#include "callstestutil.h"
#include "client/calls/peerhandover.h"
#include "client/calls/peerpacket.h"
#include "client/calls/peersession.h"
#include "client/seam/features.h"
#include "support/pipedchild.h"

namespace twoprocess_test {

using callstest::PumpUntil;

class TwoProcessCall : public ::testing::Test {
 protected:
  // The peer time-out is cut to 1500 ms so the killed-peer check ends soon. Every packet kind is
  // routed into echoes before the other process starts.
  void SetUp() override {
    ResetClientState();
    PeerState.peerTimeoutMs = 1500;
    PeerPacketTable& t = PeerPackets();
    t.Clear();
    // Copies p.size bytes from p.data, so each echo can be compared with the sent bytes later.
    const auto keep = [this](const PeerPacketRef& p) {
      echoes.push_back(QByteArray(p.data, static_cast<int>(p.size)));
    };
    t.SetAudio(keep);
    t.SetVideo(keep);
    t.SetCommand('I', keep);
    t.SetCommand('R', keep);
    t.SetData(kPeerDataScreen, keep);
    t.SetData(kPeerDataFile, keep);
    // Records each player count as it changes, for the killed-peer check.
    t.SetPlayersChanged([this] { counts.push_back(PeerPlayerCount()); });
    // The other process is given the numbers 10001 and 10002. In the admission test, only a
    // dialler calling itself 10002 and calling 10001 gets in.
    peer =
        std::make_unique<PipedChild>(TOLBRIN_CALL_PEER, std::vector<std::string>{"10001", "10002"});
  }
  void TearDown() override {
    // The other process is ended before the client state it was talking to is reset.
    peer.reset();
    ResetClientState();
    PeerPackets().Clear();
  }
  // The port the other process hosts on.
  std::uint16_t PeerPort() {
    // The other process's first line is "port N", so "port 40123" gives 40123. Any other line, or
    // none within kWaitMs, gives 0, which the tests reject.
    const QByteArray line = QByteArray::fromStdString(peer->ReadLine(callstest::kWaitMs));
    return line.startsWith("port ") ? static_cast<std::uint16_t>(line.mid(5).toUInt()) : 0;
  }

  std::unique_ptr<PipedChild> peer;
  callstest::PostSink client{true};
  std::vector<QByteArray> echoes;
  std::vector<int> counts;
};

TEST_F(TwoProcessCall, EveryKindOfPacketGoesThereAndBackAndAKilledPeerIsDestroyed) {
  const std::uint16_t port = PeerPort();
  ASSERT_NE(port, 0);
  ASSERT_TRUE(callstest::DialChildHost(port, &client));
  PeerState.inCall = true;

  const QByteArray frame(80000, 'v'), screen(200000, 's'), chunk(30000, 'f');
  // The bytes each Send call below should put on the wire. Each must come back exactly once, in
  // any order.
  const QByteArray sent[] = {
      BuildPeerAudioPacket("0123456789abcdefghij", 20),
      BuildPeerVideoPacket(PeerVideoMode(2, false), frame.constData(), frame.size()),
      BuildPeerVideoPacket(PeerVideoMode(2, true), "delta", 5),
      BuildPeerCommandPacket("I", 1),
      BuildPeerCommandPacket("Ry", 2),
      BuildPeerDataPacket(kPeerDataScreen, screen.constData(), screen.size()),
      BuildPeerDataPacket(kPeerDataFile, chunk.constData(), chunk.size()),
  };
  // The other process hears of the second player before any of these reaches it, and can
  // then send video and data back.
  EXPECT_TRUE(SendPeerAudio("0123456789abcdefghij", 20));
  EXPECT_TRUE(SendPeerVideo(false, frame.constData(), frame.size(), 2));
  EXPECT_TRUE(SendPeerVideo(true, "delta", 5, 2));
  EXPECT_TRUE(SendPeerCommand("I", 1));
  EXPECT_TRUE(SendPeerCommand("Ry", 2));
  EXPECT_TRUE(SendPeerData(kPeerDataScreen, screen.constData(), screen.size()));
  EXPECT_TRUE(SendPeerData(kPeerDataFile, chunk.constData(), chunk.size()));
  // Waits for seven echoes, one per kind sent.
  ASSERT_TRUE(PumpUntil([&] { return echoes.size() == std::size(sent); }));
  for (const QByteArray& p : sent)
    EXPECT_EQ(std::count(echoes.begin(), echoes.end(), p), 1) << p.left(8).toHex().constData();

  // The other process dies without a word: its player goes after the peer time-out.
  const std::size_t before = counts.size();
  // Killed, the other process sends no goodbye, so only the 1500 ms peer time-out can remove its
  // player.
  peer->Kill();
  peer->Wait(5000);
  ASSERT_TRUE(PumpUntil([&] { return PeerPlayerCount() == 1; }));
  ASSERT_TRUE(PumpUntil([&] { return counts.size() > before; }));
  EXPECT_EQ(counts.back(), 1);
  // With the peer gone, a send reports failure.
  EXPECT_FALSE(SendPeerCommand("I", 1));
}

TEST_F(TwoProcessCall, OnlyTheExpectedPeerWithTheCallsTokensGetsIntoTheOtherProcess) {
  const std::uint16_t port = PeerPort();
  ASSERT_NE(port, 0);
  // A secret from tokens other than those of callstest::TestSecret.
  const QByteArray otherCall = PeerCallSecret(*PunchToken::parse("\x01\x02\x03\x04", 4),
                                              *PunchToken::parse("\x09\x08\x07\x07", 4));
  const QByteArray noTokens = PeerCallSecret(*PunchToken::parse(QByteArray(4, '\0')),
                                             *PunchToken::parse(QByteArray(4, '\0')));
  struct Case {
    const char* what;
    const char* own;
    QByteArray secret;
    bool admitted;
  } cases[] = {
      {"another user number", "10003", callstest::TestSecret(), false},
      {"one token of another call", "10002", otherCall, false},
      {"no tokens", "10002", noTokens, false},
      {"the expected peer", "10002", callstest::TestSecret(), true},
      {"a second dialler after it", "10002", callstest::TestSecret(), false},
  };
  // Every dialler is kept until the end, so the admitted one stays connected while the fifth
  // tries.
  std::vector<std::unique_ptr<callstest::OtherParty>> diallers;  // the admitted one stays
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    diallers.push_back(std::make_unique<callstest::OtherParty>(QString::fromLatin1(c.own),
                                                               QStringLiteral("10001"), c.secret));
    // The fifth has the right number and secret, yet is refused because the expected peer is
    // already in.
    EXPECT_EQ(diallers.back()->Dial(port), c.admitted);
  }
  // The admitted dialler's call goes on: the other process sends back what it gets.
  callstest::OtherParty& admitted = *diallers[3];
  ASSERT_EQ(admitted.channel->PlayerCount(), 2);
  admitted.Send(BuildPeerCommandPacket("I", 1));
  // Any packet coming back shows the admitted channel carries traffic both ways.
  EXPECT_TRUE(PumpUntil([&] { return !admitted.sink.packets.empty(); }));
}

}  // namespace twoprocess_test
