// The call's peer session in the client: the players, the hand-over of every kind of packet
// to the main thread, the senders, the end of a search without answer and the close.
#include <gtest/gtest.h>

#include <QThread>
#include <atomic>
#include <map>

#include "callstestutil.h"
#include "client/calls/peerhandover.h"
#include "client/calls/peerpacket.h"
#include "client/calls/peersession.h"
#include "client/roles/callcontrol.h"
#include "client/seam/features.h"

namespace peerchannel_test {

using callstest::OtherParty;
using callstest::PostSink;
using callstest::PumpUntil;

QByteArray Le32(std::int32_t v) {
  return QByteArray(reinterpret_cast<const char*>(&v), 4);
}

class PeerChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetClientState();
    PeerState.connectTimeoutMs = 2000;
    PeerState.peerTimeoutMs = 1500;
    PeerPacketTable& t = PeerPackets();
    t.Clear();
    const auto keep = [this](const char* what) {
      return [this, what](const PeerPacketRef& p) {
        seen.push_back({what, QByteArray(p.data, static_cast<int>(p.size))});
        senders.push_back(p.sender);
      };
    };
    t.SetAudio(keep("audio"));
    t.SetVideo(keep("video"));
    t.SetCommand('I', keep("key frame"));
    t.SetCommand('R', keep("remote"));
    t.SetData('S', keep("screen"));
    t.SetData('F', keep("file"));
    t.SetPlayersChanged([this] { counts.push_back(PeerPlayerCount()); });
    SetRemoteMouseInjector([this](std::uint32_t msg, std::int32_t x, std::int32_t y) {
      mouseOnMainThread = QThread::currentThread() == qApp->thread();
      mouse = {msg, x, y};
      ++mouseEvents;
    });
  }
  void TearDown() override {
    ResetClientState();
    PeerPackets().Clear();
  }

  // The client hosts (as HostCall does) and the other party dials it.
  bool Connected() {
    PeerState.sessionOpen = true;
    if (!InitPeerSession(callstest::ClientSetup(&client))) return false;
    if (HostPeerSession(0) != peer::kOk) return false;
    // The host's own player comes first, on its own.
    if (!PumpUntil([&] { return counts.size() == 1; })) return false;
    const std::uint16_t port = CurrentPeerChannel()->Session().LocalPort();
    return other.Dial(port) && PumpUntil([&] { return counts.size() == 2; });
  }

  PostSink client{true};
  OtherParty other{"10002", "10001", callstest::TestSecret()};
  std::vector<std::pair<QByteArray, QByteArray>> seen;  // what ran, and the packet
  std::vector<std::uint32_t> senders;
  std::vector<int> counts;  // the player count at each players-changed
  std::atomic<int> mouseEvents{0};
  std::atomic<bool> mouseOnMainThread{false};
  RemoteMouseCommand mouse;
};

TEST_F(PeerChannelTest, EachPlayerArrivesWithOnePlayersMessage) {
  ASSERT_TRUE(Connected());
  // The host's own player, then the remote one; the count includes the local player.
  EXPECT_EQ(counts, (std::vector<int>{1, 2}));
  EXPECT_EQ(client.Count(win::WM_PEER_PLAYERS), 2);
  EXPECT_EQ(PeerPlayerCount(), 2);
  EXPECT_EQ(Role<CallControl>::Get().PeerPlayerCount(), 2);
  const auto c = CurrentPeerChannel();
  EXPECT_EQ(c->Contexts().Count(), 2u);
  EXPECT_EQ(c->RemotePlayerId(), other.channel->LocalPlayerId());
  EXPECT_EQ(c->LocalPlayerId(), other.channel->RemotePlayerId());
}

TEST_F(PeerChannelTest, EveryKindOfPacketReachesItsWorkOnTheMainThread) {
  ASSERT_TRUE(Connected());
  const QByteArray mouseCommand =
      QByteArray("Rm") + Le32(513) + Le32(100) + Le32(200);  // left button down at 100,200
  const QByteArray packets[] = {
      BuildPeerAudioPacket("0123456789", 10),
      BuildPeerVideoPacket(PeerVideoMode(2, false), "key frame bytes", 15),
      BuildPeerCommandPacket("I", 1),
      BuildPeerCommandPacket("Ry", 2),
      BuildPeerDataPacket('S', "tiles", 5),
      BuildPeerDataPacket('F', "chunk", 5),
      BuildPeerCommandPacket(mouseCommand.constData(), 14),
      // Never handed over: a cut mouse command, a cut video packet, an unknown type, data
      // whose length is negative.
      BuildPeerCommandPacket(mouseCommand.constData(), 13),
      BuildPeerVideoPacket(3, "cut", 3).left(10),
      Le32(9) + "nine",
      Le32(5) + "S" + Le32(-1) + "xx",
      // Last, so that everything before it has been dealt with once it is seen.
      BuildPeerCommandPacket("I", 1),
  };
  for (const QByteArray& p : packets) other.Send(p);
  ASSERT_TRUE(PumpUntil([&] { return seen.size() == 7; }));
  EXPECT_EQ(seen[6].second, packets[std::size(packets) - 1]);
  EXPECT_EQ(mouseEvents.load(), 1);
  const std::pair<const char*, int> expected[] = {{"audio", 0},  {"video", 1},  {"key frame", 2},
                                                  {"remote", 3}, {"screen", 4}, {"file", 5}};
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(seen[i].first, QByteArray(expected[i].first));
    EXPECT_EQ(seen[i].second, packets[expected[i].second]);
    EXPECT_EQ(senders[i], other.channel->LocalPlayerId());
  }
  // The mouse command was played on the session's thread and never posted.
  EXPECT_FALSE(mouseOnMainThread.load());
  EXPECT_EQ(mouse.message, 513u);
  EXPECT_EQ(mouse.x, 100);
  EXPECT_EQ(mouse.y, 200);
  EXPECT_EQ(client.Count(win::WM_PEER_CONTROL), 3);
  EXPECT_EQ(client.Count(win::WM_PEER_AUDIO) + client.Count(win::WM_PEER_VIDEO) +
                client.Count(win::WM_PEER_DATA),
            4);
  EXPECT_TRUE(VideoWaitForKeyFrame.load());
  // Every buffer went back once its work was done.
  EXPECT_EQ(CurrentPeerChannel()->Session().KeptBuffers(), 0u);
}

TEST_F(PeerChannelTest, PacketsNoFeatureTakesAreGivenBackOnTheSessionsThread) {
  PeerPackets().SetVideo(nullptr);
  ASSERT_TRUE(Connected());
  const QByteArray untaken[] = {
      BuildPeerCommandPacket("Zz", 2),         // a command letter without work
      BuildPeerDataPacket('Q', "qq", 2),       // a data kind without work
      BuildPeerVideoPacket(4, "no video", 8),  // video while nothing shows it
  };
  for (int i = 0; i < 50; ++i)
    for (const QByteArray& p : untaken) other.Send(p, peer::Priority::Normal);
  other.Send(BuildPeerCommandPacket("I", 1), peer::Priority::Normal);
  ASSERT_TRUE(PumpUntil([&] { return seen.size() == 1; }));
  // Only the taken one was posted; nothing of the rest waited for the main thread.
  EXPECT_EQ(client.Count(win::WM_PEER_CONTROL), 1);
  EXPECT_EQ(client.Count(win::WM_PEER_DATA) + client.Count(win::WM_PEER_VIDEO), 0);
  EXPECT_EQ(CurrentPeerChannel()->Session().KeptBuffers(), 0u);
}

TEST_F(PeerChannelTest, SendersGoOnlyWhenACallCanCarryThem) {
  const auto tryAll = [] {
    std::map<const char*, bool> sent;
    sent["audio"] = SendPeerAudio("0123456789", 10);
    sent["video"] = SendPeerVideo(true, "frame", 5, 2);
    sent["command"] = SendPeerCommand("Ry", 2);
    sent["data"] = SendPeerData('F', "chunk", 5);
    return sent;
  };
  for (const auto& [what, went] : tryAll()) EXPECT_FALSE(went) << what << " without a session";
  ASSERT_TRUE(Connected());
  // Two players but no call started: speech and commands go, video and data wait for it.
  auto sent = tryAll();
  EXPECT_TRUE(sent["audio"]);
  EXPECT_TRUE(sent["command"]);
  EXPECT_FALSE(sent["video"]);
  EXPECT_FALSE(sent["data"]);
  PeerState.inCall = true;
  for (const auto& [what, went] : tryAll()) EXPECT_TRUE(went) << what << " during a call";
  // What does not fit its room is refused, not cut.
  const QByteArray big(2000, 'b');
  EXPECT_FALSE(SendPeerAudio(big.constData(), 1023));
  EXPECT_FALSE(SendPeerCommand(big.constData(), 1799));
  EXPECT_FALSE(SendPeerVideo(false, big.constData(), -1, 2));
  ASSERT_TRUE(PumpUntil([&] { return other.sink.packets.size() == 6; }));
  const QByteArray expected[] = {
      BuildPeerAudioPacket("0123456789", 10), BuildPeerCommandPacket("Ry", 2),
      BuildPeerAudioPacket("0123456789", 10), BuildPeerVideoPacket(5, "frame", 5),
      BuildPeerCommandPacket("Ry", 2),        BuildPeerDataPacket('F', "chunk", 5)};
  for (const QByteArray& e : expected)
    EXPECT_EQ(std::count(other.sink.packets.begin(), other.sink.packets.end(), e),
              std::count(std::begin(expected), std::end(expected), e));
}

TEST_F(PeerChannelTest, ADialledHostIsConnectedByTimerItem13) {
  OtherParty host("10002", "10001", callstest::TestSecret());
  ASSERT_EQ(host.channel->Session().Host(0), peer::kOk);
  PeerState.sessionOpen = true;
  ASSERT_TRUE(InitPeerSession(callstest::ClientSetup(&client)));
  ASSERT_GE(FindPeerHost(QStringLiteral("127.0.0.1"),
                         QString::number(host.channel->Session().LocalPort()), 0),
            0);
  // The item's ticks, by hand: nothing until the answer came, then one connect.
  ASSERT_TRUE(PumpUntil([&] {
    ConnectFoundHost();
    return PeerPlayerCount() == 2;
  }));
  EXPECT_EQ(CurrentPeerChannel()->ConnectResult(), peer::kOk);
  EXPECT_FALSE(CurrentPeerChannel()->KeptAnswer().has_value());
  // The host admits the dialler once the dialler's confirmation has come, a moment later.
  EXPECT_TRUE(PumpUntil([&] { return host.channel->PlayerCount() == 2; }));
  // A port that is no number is an addressing error, as an address that is none.
  ASSERT_TRUE(InitPeerSession(callstest::ClientSetup(&client)));
  EXPECT_EQ(FindPeerHost(QStringLiteral("127.0.0.1"), QStringLiteral("port"), 0),
            peer::kErrAddressing);
  EXPECT_EQ(FindPeerHost(QStringLiteral("127.0.0.1"), QStringLiteral("70000"), 0),
            peer::kErrAddressing);
}

TEST_F(PeerChannelTest, ASearchWithoutAnswerEndsTheAttemptOnce) {
  PeerState.searchIntervalMs = 5;
  PeerState.sessionOpen = true;
  ASSERT_TRUE(InitPeerSession(callstest::ClientSetup(&client)));
  // A port where nobody hosts.
  OtherParty nobody("x", "y", "z");
  ASSERT_EQ(nobody.channel->Session().Host(0), peer::kOk);
  const std::uint16_t port = nobody.channel->Session().LocalPort();
  nobody.channel->Session().Close();
  ASSERT_GE(FindPeerHost(QStringLiteral("127.0.0.1"), QString::number(port), 0), 0);
  ASSERT_TRUE(PumpUntil([&] { return client.Count(win::WM_PEER_CONNECT_FAILED) == 1; }));
  // The attempt is over: the session closed, nothing waits for an answer.
  EXPECT_FALSE(PeerState.sessionOpen.load());
  EXPECT_EQ(CurrentPeerChannel(), nullptr);
  QCoreApplication::processEvents();
  EXPECT_EQ(client.Count(win::WM_PEER_CONNECT_FAILED), 1);
}

TEST_F(PeerChannelTest, PacketsOfAClosedSessionAreDroppedAndTheirBuffersGoBack) {
  ASSERT_TRUE(Connected());
  std::weak_ptr<PeerChannel> old = CurrentPeerChannel();
  for (int i = 0; i < 20; ++i) other.Send(BuildPeerAudioPacket("0123456789", 10));
  // Wait until they are posted, without running the event loop that would hand them over.
  for (int i = 0; i < callstest::kWaitMs && old.lock()->Session().KeptBuffers() < 20; ++i)
    QThread::msleep(1);
  ASSERT_EQ(old.lock()->Session().KeptBuffers(), 20u);
  ClosePeerSession(true);
  EXPECT_FALSE(PeerState.sessionOpen.load());
  seen.clear();
  // The last packets held the closed session; with them handled, it is gone.
  EXPECT_TRUE(PumpUntil([&] { return old.expired(); }));
  EXPECT_TRUE(seen.empty());
  // The count fell to 0, and the call hears of it although the session has gone.
  ASSERT_FALSE(counts.empty());
  EXPECT_EQ(counts.back(), 0);
}

TEST_F(PeerChannelTest, AnAsynchronousCloseEndsWithHangUpDone) {
  ASSERT_TRUE(Connected());
  PeerState.inCall = true;
  ClosePeerSession(false);
  EXPECT_FALSE(PeerState.inCall.load());
  EXPECT_EQ(PeerPlayerCount(), 0);
  ASSERT_TRUE(PumpUntil([&] { return client.Count(win::WM_HANGUP_DONE) == 1; }));
  JoinHangUpThreads();
  // A second close, with no session open, does nothing more.
  ClosePeerSession(false);
  QCoreApplication::processEvents();
  EXPECT_EQ(client.Count(win::WM_HANGUP_DONE), 1);
  // The other side learns of the end at once.
  EXPECT_TRUE(PumpUntil([&] { return other.channel->PlayerCount() == 1; }));
}

TEST(PeerCallSecret, BothPartiesDeriveTheSameSecretFromTheTwoTokens) {
  const auto a = *PunchToken::parse("\x01\x02\x03\x04", 4);
  const auto b = *PunchToken::parse("\x09\x08\x07\x06", 4);
  const auto c = *PunchToken::parse("\x09\x08\x07\x07", 4);
  EXPECT_EQ(PeerCallSecret(a, b), PeerCallSecret(b, a));
  EXPECT_NE(PeerCallSecret(a, b), PeerCallSecret(a, c));
  EXPECT_EQ(PeerCallSecret(a, b).size(), 32);
}

TEST(PeerPlayerContexts, AContextOutlivesItsPlayerWhileAHandlerHoldsIt) {
  PeerPlayerContexts contexts;
  contexts.Add(7, QStringLiteral("10002"));
  PeerPlayerContext* held = contexts.Acquire(7);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->referenceCount, 2);
  EXPECT_STREQ(held->name, "10002");
  contexts.Remove(7);
  EXPECT_EQ(contexts.Acquire(7), nullptr);  // the player is gone
  EXPECT_EQ(contexts.Count(), 1u);          // its context is not yet
  EXPECT_EQ(held->playerId, 7u);
  contexts.Release(held);
  EXPECT_EQ(contexts.Count(), 0u);
  // A name longer than the context holds is cut to 13 characters.
  contexts.Add(8, QStringLiteral("12345678901234567"));
  PeerPlayerContext* c = contexts.Acquire(8);
  EXPECT_STREQ(c->name, "1234567890123");
  contexts.Release(c);
}

}  // namespace peerchannel_test
