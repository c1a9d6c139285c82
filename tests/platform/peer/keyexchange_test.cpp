// The key exchange that admits the remote player, the identity keys each side keeps for the
// other, and the sealing of every packet after it.
#include <enet/enet.h>
#include <gtest/gtest.h>

#include <QtEndian>
#include <algorithm>
#include <thread>

#include "lossyrelay.h"
#include "peertestutil.h"
#include "platform/peer/datagramseal.h"
#include "platform/peer/enetframe.h"
#include "platform/peer/handshake.h"
#include "platform/peer/sealer.h"
#include "platform/peer/wire.h"

namespace keyexchange_test {

using namespace peer;
using peertest::Options;
using peertest::Recorder;
using peertest::WithIdentity;

handshake::Key KeyOf(std::uint8_t b) {
  handshake::Key k{};
  k.fill(b);
  return k;
}

TEST(PeerSealing, APacketOpensOnceOnItsChannelUnderItsKeyAndNothingElseOpens) {
  Sealer send(KeyOf(1), KeyOf(2));
  const std::vector<std::uint8_t> plain = {'s', 'p', 'e', 'e', 'c', 'h', 0, 1, 2, 3};
  auto sealed = [&](int channel) {
    std::vector<std::uint8_t> out(plain.size() + Sealer::kOverhead);
    send.Seal(channel, plain.data(), plain.size(), out.data());
    return out;
  };
  const auto first = sealed(1), second = sealed(1), third = sealed(1), other = sealed(2);
  EXPECT_FALSE(std::search(first.begin(), first.end(), plain.begin(), plain.begin() + 6) !=
               first.end());

  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    int channel;
    handshake::Key key;
    Sealer::Outcome outcome;
  };
  auto flipped = [](std::vector<std::uint8_t> v, std::size_t at) {
    v[at] ^= 0x01;
    return v;
  };
  // One receiver, in this order: what has opened moves the channel's count on.
  Sealer receive(KeyOf(2), KeyOf(1));
  Sealer wrongKey(KeyOf(2), KeyOf(9));
  const Case cases[] = {
      {"the first packet", first, 1, KeyOf(1), Sealer::Outcome::Opened},
      {"the same again", first, 1, KeyOf(1), Sealer::Outcome::Replayed},
      {"a flipped byte in the sealed bytes", flipped(second, 12), 1, KeyOf(1),
       Sealer::Outcome::Unopened},
      {"a flipped tag", flipped(second, second.size() - 1), 1, KeyOf(1), Sealer::Outcome::Unopened},
      {"another channel's count", second, 2, KeyOf(1), Sealer::Outcome::Unopened},
      {"cut short", std::vector<std::uint8_t>(second.begin(), second.begin() + 20), 1, KeyOf(1),
       Sealer::Outcome::Unopened},
      {"another key", second, 1, KeyOf(9), Sealer::Outcome::Unopened},
      {"the next packet, after all of that", second, 1, KeyOf(1), Sealer::Outcome::Opened},
      {"a later one skipping none", third, 1, KeyOf(1), Sealer::Outcome::Opened},
      {"the older one again", second, 1, KeyOf(1), Sealer::Outcome::Replayed},
      {"channel 2 counts on its own", other, 2, KeyOf(1), Sealer::Outcome::Opened},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> out;
    Sealer& r = c.key == KeyOf(1) ? receive : wrongKey;
    EXPECT_EQ(r.Open(c.channel, c.bytes.data(), c.bytes.size(), &out), c.outcome);
    if (c.outcome == Sealer::Outcome::Opened) EXPECT_EQ(out, plain);
  }
}

// Both views of one exchange, as the dialler and the host would build them.
struct Exchange {
  handshake::Ephemeral dialler, host;
  handshake::Transcript Dialler(const char* own = "10002", const char* expects = "10001") const {
    return {{}, 11, own, dialler.publicKey, 22, expects, host.publicKey};
  }
  handshake::Transcript Host(const char* own = "10001", const char* expects = "10002") const {
    return {{}, 11, expects, dialler.publicKey, 22, own, host.publicKey};
  }
};

TEST(PeerSealing, ADatagramOpensOnceWithinItsWindowAndNothingChangedOpens) {
  DatagramSeal sender(KeyOf(1), KeyOf(2)), receiver(KeyOf(2), KeyOf(1));
  std::vector<std::vector<std::uint8_t>> sent;
  for (int i = 0; i < 400; ++i) {
    std::vector<std::uint8_t> d(60 + DatagramSeal::kTrailer, static_cast<std::uint8_t>(i));
    EXPECT_EQ(sender.Seal(d.data(), 60), d.size());
    sent.push_back(d);
  }
  using O = DatagramSeal::Outcome;
  // By count (1 is the first): out of order within the window opens once; behind it, never.
  const struct {
    int count;
    O outcome;
  } steps[] = {{1, O::Opened},     {3, O::Opened},   {2, O::Opened},     {2, O::Replayed},
               {3, O::Replayed},   {300, O::Opened}, {44, O::Replayed},  {45, O::Opened},
               {45, O::Replayed},  {299, O::Opened}, {300, O::Replayed}, {365, O::Opened},
               {299, O::Replayed}, {110, O::Opened}, {109, O::Replayed}, {366, O::Opened}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.count);
    const auto& d = sent[static_cast<std::size_t>(step.count - 1)];
    EXPECT_EQ(receiver.Open(d.data(), d.size()), step.outcome);
  }
  // Any byte changed, the count's included, and it does not open; nor under another key.
  auto changed = sent[370];
  for (std::size_t at : {std::size_t{0}, std::size_t{59}, std::size_t{60}, changed.size() - 1}) {
    changed = sent[370];
    changed[at] ^= 0x01;
    EXPECT_EQ(receiver.Open(changed.data(), changed.size()), O::Forged) << at;
  }
  // Another key's datagram with a count the receiver has not seen.
  DatagramSeal stranger(KeyOf(3), KeyOf(3));
  auto other = sent[380];
  for (int i = 0; i < 371; ++i) stranger.Seal(other.data(), 60);
  EXPECT_EQ(receiver.Open(other.data(), other.size()), O::Forged);
  EXPECT_EQ(receiver.Open(sent[0].data(), DatagramSeal::kTrailer), O::Forged);
  EXPECT_EQ(receiver.Open(sent[370].data(), sent[370].size()), O::Opened);
}

TEST(PeerKeyExchange, TheHostOpensTheDiallersIdentityOnlyWhenEverythingAgrees) {
  const handshake::Identity id = handshake::Identity::Make();
  ASSERT_TRUE(id.valid());
  struct Case {
    const char* what;
    QByteArray hostSecret;
    const char* hostExpects;
    const char* diallerExpects;
    bool anotherExchange;  // the Proof comes from an earlier exchange (a replay)
    bool opens;
  } cases[] = {
      {"the same secret and the expected users", "call secret", "10002", "10001", false, true},
      {"another secret", "guess", "10002", "10001", false, false},
      {"no secret on the host", "", "10002", "10001", false, false},
      {"the host expects another user", "call secret", "10003", "10001", false, false},
      {"the dialler meant another host", "call secret", "10002", "10004", false, false},
      {"a Proof from an earlier exchange", "call secret", "10002", "10001", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Exchange now, before;
    const Exchange& proofFrom = c.anotherExchange ? before : now;
    handshake::Keys d, h;
    ASSERT_TRUE(handshake::Derive(true, proofFrom.dialler, proofFrom.host.publicKey, "call secret",
                                  proofFrom.Dialler("10002", c.diallerExpects), &d));
    ASSERT_TRUE(handshake::Derive(false, now.host, now.dialler.publicKey, c.hostSecret,
                                  now.Host("10001", c.hostExpects), &h));
    const auto sealed = handshake::SealIdentity(id, true, d);
    const QByteArray opened = handshake::OpenIdentity(sealed, true, h);
    EXPECT_EQ(!opened.isEmpty(), c.opens);
    if (c.opens) {
      EXPECT_EQ(opened, id.publicKey);
      EXPECT_EQ(d.diallerToHost, h.diallerToHost);
      EXPECT_EQ(d.hostToDialler, h.hostToDialler);
      EXPECT_NE(d.diallerToHost, d.hostToDialler);
      // A seal made by one role does not pass as the other's.
      EXPECT_TRUE(handshake::OpenIdentity(sealed, false, h).isEmpty());
      EXPECT_TRUE(handshake::CheckConfirm(handshake::MakeConfirm(d), h));
    } else {
      EXPECT_NE(d.diallerToHost, h.diallerToHost);
    }
  }
}

TEST(PeerKeyExchange, ASignatureByAnotherKeyThanTheOneShownDoesNotOpen) {
  Exchange x;
  handshake::Keys d, h;
  ASSERT_TRUE(handshake::Derive(true, x.dialler, x.host.publicKey, "s", x.Dialler(), &d));
  ASSERT_TRUE(handshake::Derive(false, x.host, x.dialler.publicKey, "s", x.Host(), &h));
  handshake::Identity mixed = handshake::Identity::Make();
  mixed.publicKey = handshake::Identity::Make().publicKey;
  EXPECT_TRUE(handshake::OpenIdentity(handshake::SealIdentity(mixed, true, d), true, h).isEmpty());
}

// Dials `host` with `options`; the connect's result (the handler's answer on a question is
// the test's to give meanwhile).
Result Dial(Session& host, SessionOptions options, Recorder& events,
            std::unique_ptr<Session>& session, const std::function<void()>& meanwhile = {}) {
  session = std::make_unique<Session>(events, std::move(options));
  EXPECT_EQ(session->FindHost(QStringLiteral("127.0.0.1"), host.LocalPort(), 0, 20, 100, nullptr),
            kPending);
  if (!events.WaitFor([&] { return !events.answers.empty(); })) return kErrTimedOut;
  EXPECT_EQ(session->Connect(events.answers.front()), kPending);
  if (meanwhile) meanwhile();
  if (!events.WaitFor([&] { return !events.connects.empty(); })) return kErrTimedOut;
  return events.Read<Result>([&] { return events.connects.front(); });
}

TEST(PeerKeyExchange, KeptKeysAdmitAndAChangedKeyWaitsForTheUsersAnswer) {
  const handshake::Identity hostId = handshake::Identity::Make();
  const handshake::Identity diallerId = handshake::Identity::Make();
  const QByteArray stale = handshake::Identity::Make().publicKey;
  enum class Answer { None, Yes, No, Late };
  struct Case {
    const char* what;
    QByteArray hostPins;     // what the host keeps for the dialler
    QByteArray diallerPins;  // what the dialler keeps for the host
    Answer answer;
    bool admitted;
  } cases[] = {
      {"both keys as kept", diallerId.publicKey, hostId.publicKey, Answer::None, true},
      {"nothing kept yet: the first key is taken", {}, {}, Answer::None, true},
      {"the host kept another key; its user trusts the new one", stale, {}, Answer::Yes, true},
      {"the host kept another key; its user does not", stale, {}, Answer::No, false},
      {"the host kept another key; no answer in time", stale, {}, Answer::Late, false},
      {"the dialler kept another key; its user trusts it", {}, stale, Answer::Yes, true},
      {"the dialler kept another key; its user does not", {}, stale, Answer::No, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Recorder hostEvents, dialEvents;
    SessionOptions ho = WithIdentity(Options("10001", "10002"), hostId, c.hostPins);
    SessionOptions dox = WithIdentity(Options("10002", "10001"), diallerId, c.diallerPins);
    ho.trustTimeoutMs = dox.trustTimeoutMs = c.answer == Answer::Late ? 300 : 20000;
    Session host(hostEvents, ho);
    ASSERT_EQ(host.Host(0), kOk);
    const bool hostAsks = c.hostPins == stale;
    Recorder& asker = hostAsks ? hostEvents : dialEvents;
    std::unique_ptr<Session> dial;
    const Result r = Dial(host, dox, dialEvents, dial, [&] {
      if (c.answer == Answer::None) return;
      ASSERT_TRUE(asker.WaitFor([&] { return !asker.keyQuestions.empty(); }));
      EXPECT_EQ(asker.keyQuestions.front().first, hostAsks ? "10002" : "10001");
      EXPECT_EQ(asker.keyQuestions.front().second,
                hostAsks ? diallerId.publicKey : hostId.publicKey);
      Session& answering = hostAsks ? host : *dial;
      const QByteArray shown = asker.Read<QByteArray>([&] { return asker.keyQuestions[0].second; });
      if (c.answer == Answer::Yes) answering.AnswerKeyQuestion(shown, true);
      if (c.answer == Answer::No) answering.AnswerKeyQuestion(shown, false);
    });
    EXPECT_EQ(r, c.admitted ? kOk : kErrRefused);
    if (c.answer == Answer::None) {
      EXPECT_TRUE(hostEvents.keyQuestions.empty());
      EXPECT_TRUE(dialEvents.keyQuestions.empty());
    }
    if (c.admitted) {
      // The dialler's players are read below: a connect that failed has none to read.
      ASSERT_EQ(r, kOk);
      ASSERT_TRUE(hostEvents.WaitFor([&] { return hostEvents.created.size() == 2; }));
      // Each side learns the other's key, to keep it.
      EXPECT_EQ(hostEvents.created[1].key, diallerId.publicKey);
      EXPECT_EQ(dialEvents.Read<QByteArray>([&] { return dialEvents.created[1].key; }),
                hostId.publicKey);
    } else {
      EXPECT_EQ(host.RemotePlayer(), 0u);
      EXPECT_EQ(hostEvents.Read<std::size_t>([&] { return hostEvents.created.size(); }), 1u);
    }
  }
}

TEST(PeerKeyExchange, AnAnswerTrustsOnlyTheKeyItsQuestionShowed) {
  // Two diallers with the right secret and name, each with a key of its own that the host
  // does not keep: one is asked about, the other waits its turn.
  const handshake::Identity first = handshake::Identity::Make();
  const handshake::Identity second = handshake::Identity::Make();
  const QByteArray stale = handshake::Identity::Make().publicKey;
  enum class Answer { YesToTheFirst, YesToTheSecondsKeyFirst, NoThenYes, AfterTheFirstLeft };
  struct Case {
    const char* what;
    Answer answer;
  } cases[] = {
      {"yes to the key asked about admits that dialler only", Answer::YesToTheFirst},
      {"yes to a key no question shows changes nothing", Answer::YesToTheSecondsKeyFirst},
      {"no to the first, then the second is asked with its own key", Answer::NoThenYes},
      {"the first left: a yes for its key admits nobody", Answer::AfterTheFirstLeft},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Recorder hostEvents, firstEvents, secondEvents;
    SessionOptions ho = WithIdentity(Options("10001", "10002"), handshake::Identity::Make(), stale);
    ho.trustTimeoutMs = 20000;
    Session host(hostEvents, ho);
    ASSERT_EQ(host.Host(0), kOk);
    SessionOptions fo = WithIdentity(Options("10002", "10001"), first);
    SessionOptions so = WithIdentity(Options("10002", "10001"), second);
    fo.trustTimeoutMs = so.trustTimeoutMs = fo.connectTimeoutMs = so.connectTimeoutMs = 20000;
    auto one = std::make_unique<Session>(firstEvents, fo);
    Session two(secondEvents, so);
    for (Session* s : {one.get(), &two})
      ASSERT_EQ(s->FindHost(QStringLiteral("127.0.0.1"), host.LocalPort(), 0, 20, 100, nullptr),
                kPending);
    ASSERT_TRUE(firstEvents.WaitFor([&] { return !firstEvents.answers.empty(); }));
    ASSERT_TRUE(secondEvents.WaitFor([&] { return !secondEvents.answers.empty(); }));
    ASSERT_EQ(one->Connect(firstEvents.answers.front()), kPending);
    ASSERT_TRUE(hostEvents.WaitFor([&] { return hostEvents.keyQuestions.size() == 1; }));
    EXPECT_EQ(hostEvents.Read<QByteArray>([&] { return hostEvents.keyQuestions[0].second; }),
              first.publicKey);
    ASSERT_EQ(two.Connect(secondEvents.answers.front()), kPending);
    // Both wait for the user now, and only the first was asked about.
    ASSERT_TRUE(peertest::Eventually([&] { return host.AwaitingAnswer() == 2; }));
    EXPECT_EQ(hostEvents.Read<std::size_t>([&] { return hostEvents.keyQuestions.size(); }), 1u);
    const auto result = [](Recorder& r) {
      return r.WaitFor([&] { return !r.connects.empty(); }) ? r.Read<Result>([&] {
        return r.connects.front();
      })
                                                             : kErrTimedOut;
    };
    switch (c.answer) {
      case Answer::YesToTheFirst:
        host.AnswerKeyQuestion(first.publicKey, true);
        EXPECT_EQ(result(firstEvents), kOk);
        // The second is turned away without a question once the first is in.
        EXPECT_EQ(result(secondEvents), kErrRefused);
        ASSERT_TRUE(hostEvents.WaitFor([&] { return hostEvents.created.size() == 2; }));
        EXPECT_EQ(hostEvents.Read<QByteArray>([&] { return hostEvents.created[1].key; }),
                  first.publicKey);
        EXPECT_EQ(hostEvents.Read<std::size_t>([&] { return hostEvents.keyQuestions.size(); }),
                  1u);
        break;
      case Answer::YesToTheSecondsKeyFirst:
        // The second's key was never shown: the yes is for nobody, and the no that follows
        // is the first's.
        host.AnswerKeyQuestion(second.publicKey, true);
        host.AnswerKeyQuestion(first.publicKey, false);
        EXPECT_EQ(result(firstEvents), kErrRefused);
        ASSERT_TRUE(hostEvents.WaitFor([&] { return hostEvents.keyQuestions.size() == 2; }));
        EXPECT_EQ(hostEvents.Read<QByteArray>([&] { return hostEvents.keyQuestions[1].second; }),
                  second.publicKey);
        host.AnswerKeyQuestion(second.publicKey, false);
        EXPECT_EQ(result(secondEvents), kErrRefused);
        EXPECT_EQ(host.RemotePlayer(), 0u);
        break;
      case Answer::NoThenYes:
        host.AnswerKeyQuestion(first.publicKey, false);
        EXPECT_EQ(result(firstEvents), kErrRefused);
        ASSERT_TRUE(hostEvents.WaitFor([&] { return hostEvents.keyQuestions.size() == 2; }));
        EXPECT_EQ(hostEvents.Read<QByteArray>([&] { return hostEvents.keyQuestions[1].second; }),
                  second.publicKey);
        host.AnswerKeyQuestion(second.publicKey, true);
        EXPECT_EQ(result(secondEvents), kOk);
        ASSERT_TRUE(hostEvents.WaitFor([&] { return hostEvents.created.size() == 2; }));
        EXPECT_EQ(hostEvents.Read<QByteArray>([&] { return hostEvents.created[1].key; }),
                  second.publicKey);
        break;
      case Answer::AfterTheFirstLeft:
        one.reset();
        // Its link goes, and the second is asked about in its place.
        ASSERT_TRUE(hostEvents.WaitFor([&] { return hostEvents.keyQuestions.size() == 2; }));
        host.AnswerKeyQuestion(first.publicKey, true);
        host.AnswerKeyQuestion(second.publicKey, false);
        EXPECT_EQ(result(secondEvents), kErrRefused);
        EXPECT_EQ(host.RemotePlayer(), 0u);
        EXPECT_EQ(hostEvents.Read<std::size_t>([&] { return hostEvents.created.size(); }), 1u);
        break;
    }
  }
}

// Connects `count` times to `port` from one socket of its own and says Hello on each
// connection, connecting again as connections end (at most `count` times more), for at most
// `ms`; `connected` counts the connections the host took.
void FloodOfHellos(std::uint16_t port, int count, int ms, std::atomic<bool>& stop,
                   std::atomic<int>& connected) {
  ENetHost* flood = enet_host_create(nullptr, static_cast<std::size_t>(count), 3, 0, 0);
  ASSERT_NE(flood, nullptr);
  flood->checksum = &peer::enetframe::ConnectionField;  // this build's framing
  ENetAddress a;
  enet_address_set_host_ip(&a, "127.0.0.1");
  a.port = port;
  for (int i = 0; i < count; ++i) enet_host_connect(flood, &a, 3, 0);
  // Without the call's secret: its seal of the name does not open.
  const QByteArray h =
      wire::BuildHello(peertest::SealedHello(KeyOf(3), 7, "10002", "not the call secret"));
  ENetEvent e;
  int again = count;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!stop.load() && std::chrono::steady_clock::now() < end) {
    while (enet_host_service(flood, &e, 5) > 0) {
      if (e.type == ENET_EVENT_TYPE_CONNECT) {
        ++connected;
        enet_peer_send(e.peer, 0,
                       enet_packet_create(h.constData(), static_cast<std::size_t>(h.size()),
                                          ENET_PACKET_FLAG_RELIABLE));
      }
      if (e.type == ENET_EVENT_TYPE_DISCONNECT && again-- > 0) enet_host_connect(flood, &a, 3, 0);
      if (e.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(e.packet);
    }
  }
  enet_host_destroy(flood);
}

TEST(PeerLimits, TheRealDiallerGetsInWhileAFloodOfHellosArrivesFromAnotherSocket) {
  Recorder hostEvents;
  Session host(hostEvents, Options("10001", "10002"));
  ASSERT_EQ(host.Host(0), kOk);
  std::atomic<bool> stop{false};
  std::atomic<int> connected{0};
  std::thread flood(
      [&] { FloodOfHellos(host.LocalPort(), 200, peertest::kWaitMs, stop, connected); });
  // The flood is under way before the real dialler begins. The host keeps one unproven link
  // for the flood's socket, and each new connect from there takes the place of the one before,
  // so that few of the flood's connects get an answer at all.
  ASSERT_TRUE(peertest::Eventually([&] { return connected.load() >= 1; }));
  Recorder dialEvents;
  std::unique_ptr<Session> dial;
  const Result r = Dial(host, Options("10002", "10001"), dialEvents, dial);
  stop = true;
  flood.join();
  EXPECT_EQ(r, kOk);
  ASSERT_TRUE(hostEvents.WaitFor([&] { return hostEvents.created.size() == 2; }))
      << "the real dialler was not admitted";
  EXPECT_EQ(hostEvents.Read<QString>([&] { return hostEvents.created[1].name; }), "10002");
  // Hellos from someone without the secret spent none of the call's exchanges.
  EXPECT_EQ(host.KeyExchanges(), 1u);
}

std::vector<char> Pattern() {
  std::vector<char> p(2000);
  for (std::size_t i = 0; i < p.size(); ++i) p[i] = "a known speech pattern "[i % 23];
  return p;
}

TEST(PeerSealing, NothingOfACallIsSeenOnThePathAndATamperedDatagramIsDroppedAndSentAgain) {
  peertest::Pair pair;
  const std::uint16_t hostPort = pair.HostOnly();
  // What the relay's tap writes to outlives the relay, whose thread runs the tap until the
  // relay is gone.
  std::mutex mu;
  std::vector<std::vector<char>> seen;
  std::atomic<bool> tamper{false};
  std::atomic<int> tampered{0};
  peertest::LossyRelay relay(hostPort, 0);
  relay.SetTap([&](std::vector<char>& d, bool fromHost) {
    if (!fromHost && tamper.load() && d.size() > 1000 && tampered.load() == 0) {
      d[d.size() / 2] ^= 0x20;
      ++tampered;
    }
    std::lock_guard lock(mu);
    seen.push_back(d);
  });
  AsyncHandle h = 0;
  ASSERT_EQ(pair.dial->FindHost(QStringLiteral("127.0.0.1"), relay.port(), 0, 20, 100, &h),
            kPending);
  ASSERT_TRUE(pair.dialEvents.WaitFor([&] { return !pair.dialEvents.answers.empty(); }));
  ASSERT_EQ(pair.dial->Connect(pair.dialEvents.answers.front()), kPending);
  ASSERT_TRUE(pair.hostEvents.WaitFor([&] { return pair.hostEvents.created.size() == 2; }));

  const std::vector<char> pattern = Pattern();
  for (Priority p : {Priority::High, Priority::Normal}) {
    ASSERT_EQ(pair.dial->SendTo(pair.dial->RemotePlayer(), pattern.data(), pattern.size(), p), kOk);
    ASSERT_EQ(pair.host->SendTo(pair.host->RemotePlayer(), pattern.data(), pattern.size(), p), kOk);
  }
  ASSERT_TRUE(pair.hostEvents.WaitFor([&] { return pair.hostEvents.messages.size() == 2; }));
  ASSERT_TRUE(pair.dialEvents.WaitFor([&] { return pair.dialEvents.messages.size() == 2; }));
  EXPECT_EQ(pair.hostEvents.messages[0].data, pattern);

  // One byte changed on the way: the datagram is dropped and counted before the transport
  // reads it, the transport sends its content again, and the message arrives whole.
  const std::vector<char> big(3000, 'b');
  const std::size_t dropsBefore = pair.host->Dropped().datagrams;
  tamper = true;
  ASSERT_EQ(pair.dial->SendTo(pair.dial->RemotePlayer(), big.data(), big.size(), Priority::Normal),
            kOk);
  ASSERT_TRUE(pair.hostEvents.WaitFor([&] { return pair.hostEvents.messages.size() == 3; }));
  tamper = false;
  EXPECT_EQ(tampered.load(), 1);
  EXPECT_EQ(pair.hostEvents.messages.back().data, big);
  EXPECT_GT(pair.host->Dropped().datagrams, dropsBefore);
  EXPECT_EQ(pair.host->Dropped().unopened, 0u);
  EXPECT_EQ(pair.host->Dropped().replayed, 0u);

  // Neither the pattern nor a piece of it was ever on the path.
  const std::vector<char> piece(pattern.begin(), pattern.begin() + 16);
  std::lock_guard lock(mu);
  EXPECT_GT(seen.size(), 4u);
  for (const auto& d : seen)
    EXPECT_TRUE(std::search(d.begin(), d.end(), piece.begin(), piece.end()) == d.end());
}

}  // namespace keyexchange_test

namespace keyexchange_test {

TEST(PeerLimits, WhatTheUserHoldsStaysCappedWhileItStallsAndNothingIsLost) {
  struct Case {
    const char* what;
    std::size_t size;
    int count;
  } cases[] = {
      {"large messages", 200 * 1024, 12},
      {"one-byte messages", 1, 300},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SessionOptions ho = Options("10001", "10002");
    ho.maxHeldBytes = 512 * 1024;
    ho.maxHeldMessages = 64;
    peertest::Pair pair(ho);
    ASSERT_TRUE(pair.Connect());
    // The user stalls: it keeps every buffer and gives none back.
    pair.hostEvents.keepBuffers = true;
    std::vector<char> m(c.size, 'm');
    for (int i = 0; i < c.count; ++i)
      ASSERT_EQ(pair.dial->SendTo(pair.dial->RemotePlayer(), m.data(), m.size(), Priority::Normal),
                kOk);
    // It fills up to the cap (one message may cross it) and no further.
    ASSERT_TRUE(pair.hostEvents.WaitFor([&] {
      return pair.hostEvents.keptBuffers.size() >= 64 ||
             pair.hostEvents.keptBuffers.size() * c.size >= ho.maxHeldBytes;
    }));
    const auto held =
        pair.hostEvents.Read<std::size_t>([&] { return pair.hostEvents.keptBuffers.size(); });
    EXPECT_LE(held, 64u);
    EXPECT_LE(held * c.size, ho.maxHeldBytes + c.size);
    EXPECT_LT(static_cast<int>(held), c.count);
    // Large messages wait on the sender's side, unacknowledged: its sends slow down. (Small
    // ones that came in one datagram wait inside the receiving side's ENet, whose waiting data
    // is bounded on its own.)
    if (c.size > 64 * 1024)
      EXPECT_GT(pair.dial->SendQueue(pair.dial->RemotePlayer(), Priority::Normal).messages, 0u);
    // Once the user gives the buffers back, the rest follows, complete and in order.
    pair.hostEvents.keepBuffers = false;
    const auto giveBack = [&] {
      for (BufferHandle b : pair.hostEvents.Read<std::vector<BufferHandle>>(
               [&] { return pair.hostEvents.keptBuffers; }))
        pair.host->ReturnBuffer(b);
    };
    giveBack();
    ASSERT_TRUE(pair.hostEvents.WaitFor(
        [&] { return static_cast<int>(pair.hostEvents.messages.size()) == c.count; }));
    giveBack();  // one may have been kept as the user stopped keeping
    EXPECT_TRUE(peertest::Eventually([&] { return pair.host->KeptBuffers() == 0; }));
  }
}

}  // namespace keyexchange_test

namespace keyexchange_test {

// A client of its own on ENet that speaks the exchange's messages as given.
struct RawDialler {
  ENetHost* host = nullptr;
  ENetPeer* peer = nullptr;
  explicit RawDialler(std::uint16_t port) {
    host = enet_host_create(nullptr, 1, 3, 0, 0);
    host->checksum = &peer::enetframe::ConnectionField;
    ENetAddress a;
    enet_address_set_host_ip(&a, "127.0.0.1");
    a.port = port;
    peer = enet_host_connect(host, &a, 3, 0);
  }
  ~RawDialler() { enet_host_destroy(host); }
  // Whether the connection came up within `ms`.
  bool Connected(int ms) {
    ENetEvent e;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end)
      if (enet_host_service(host, &e, 5) > 0 && e.type == ENET_EVENT_TYPE_CONNECT) return true;
    return false;
  }
  // The next control message, or empty after `ms` (a disconnect ends the wait too).
  QByteArray Next(int ms) {
    ENetEvent e;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      if (enet_host_service(host, &e, 5) <= 0) continue;
      if (e.type == ENET_EVENT_TYPE_DISCONNECT) return {};
      if (e.type != ENET_EVENT_TYPE_RECEIVE) continue;
      QByteArray m(reinterpret_cast<const char*>(e.packet->data),
                   static_cast<qsizetype>(e.packet->dataLength));
      const bool control = e.channelID == wire::kControlChannel;
      enet_packet_destroy(e.packet);
      if (control) return m;
    }
    return {};
  }
  void Send(const QByteArray& m) {
    enet_peer_send(peer, 0,
                   enet_packet_create(m.constData(), static_cast<std::size_t>(m.size()),
                                      ENET_PACKET_FLAG_RELIABLE));
    enet_host_flush(host);
  }
};

TEST(PeerKeyExchange, ARecordedExchangeReplayedToANewHostIsRefused) {
  // What someone on the path recorded of an earlier call between the same two users: the
  // dialler's Hello and its Proof, made for that call's host key.
  handshake::Ephemeral diallerThen, hostThen;
  const handshake::Identity id = handshake::Identity::Make();
  handshake::Keys then;
  const handshake::Transcript t{Options("", "").application, 7, "10002",
                                diallerThen.publicKey,       8, "10001",
                                hostThen.publicKey};
  ASSERT_TRUE(handshake::Derive(true, diallerThen, hostThen.publicKey, "call secret", t, &then));
  const wire::Hello hello =
      peertest::SealedHello(handshake::Commitment(diallerThen.publicKey), 7, "10002");
  const QByteArray recordedProof =
      wire::BuildProof(diallerThen.publicKey, handshake::SealIdentity(id, true, then));

  Recorder hostEvents;
  Session host(hostEvents, Options("10001", "10002"));
  ASSERT_EQ(host.Host(0), kOk);
  RawDialler replay(host.LocalPort());
  ASSERT_TRUE(replay.Connected(peertest::kWaitMs));
  replay.Send(wire::BuildHello(hello));
  const QByteArray challenge = replay.Next(peertest::kWaitMs);
  // The host's answer proves nothing: its player, a fresh key and its name, no more.
  const auto c = wire::ParseControl(reinterpret_cast<const std::uint8_t*>(challenge.constData()),
                                    static_cast<std::size_t>(challenge.size()));
  ASSERT_TRUE(c && c->type == wire::ControlType::Challenge);
  EXPECT_EQ(challenge.size(), 1 + 4 + 32 + static_cast<int>(handshake::kSealedNameSize));
  EXPECT_NE(c->challenge.key, hostThen.publicKey);
  replay.Send(recordedProof);
  const QByteArray answer = replay.Next(peertest::kWaitMs);
  const auto r = wire::ParseControl(reinterpret_cast<const std::uint8_t*>(answer.constData()),
                                    static_cast<std::size_t>(answer.size()));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->type, wire::ControlType::Refuse);
  EXPECT_EQ(r->reason, wire::RefuseReason::WrongSecret);
  EXPECT_EQ(host.RemotePlayer(), 0u);
  EXPECT_EQ(hostEvents.Read<std::size_t>([&] { return hostEvents.created.size(); }), 1u);
}

TEST(PeerKeyExchange, TheDiallerShowsOnlyTheKeyItsHelloCommittedTo) {
  // One who stands between two users would pick its key towards the dialler once it knows
  // the other exchange, until both strings match; the host takes no key but the committed one.
  const struct {
    const char* what;
    bool sameKey;
    wire::ControlType answer;
  } cases[] = {
      {"the committed key", true, wire::ControlType::Accept},
      {"another key, sealed and signed correctly under it", false, wire::ControlType::Refuse},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Recorder hostEvents;
    Session host(hostEvents, Options("10001", "10002"));
    ASSERT_EQ(host.Host(0), kOk);
    RawDialler raw(host.LocalPort());
    ASSERT_TRUE(raw.Connected(peertest::kWaitMs));
    handshake::Ephemeral committed, other;
    const handshake::Ephemeral& shown = c.sameKey ? committed : other;
    const wire::Hello hello =
        peertest::SealedHello(handshake::Commitment(committed.publicKey), 7, "10002");
    raw.Send(wire::BuildHello(hello));
    const QByteArray challenge = raw.Next(peertest::kWaitMs);
    const auto ch = wire::ParseControl(reinterpret_cast<const std::uint8_t*>(challenge.constData()),
                                       static_cast<std::size_t>(challenge.size()));
    ASSERT_TRUE(ch && ch->type == wire::ControlType::Challenge);
    const handshake::Transcript t{hello.application,    7,       "10002",          shown.publicKey,
                                  ch->challenge.player, "10001", ch->challenge.key};
    handshake::Keys keys;
    ASSERT_TRUE(handshake::Derive(true, shown, ch->challenge.key, "call secret", t, &keys));
    raw.Send(wire::BuildProof(shown.publicKey,
                              handshake::SealIdentity(handshake::Identity::Make(), true, keys)));
    const QByteArray answer = raw.Next(peertest::kWaitMs);
    const auto r = wire::ParseControl(reinterpret_cast<const std::uint8_t*>(answer.constData()),
                                      static_cast<std::size_t>(answer.size()));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->type, c.answer);
    if (!c.sameKey) EXPECT_EQ(r->reason, wire::RefuseReason::Protocol);
  }
}

TEST(PeerKeyExchange, AUserNumberOpensOnlyUnderItsSecretRoleNonceAndBinding) {
  const handshake::Key fresh = KeyOf(7);
  const QByteArray binding("the rest of the message");
  const QByteArray longest(64, 'n');
  const auto sealed = handshake::SealName("call secret", true, fresh, binding, "10002");
  EXPECT_EQ(handshake::OpenName("call secret", true, fresh, binding, sealed), QByteArray("10002"));
  EXPECT_EQ(handshake::OpenName("call secret", true, fresh, binding,
                                handshake::SealName("call secret", true, fresh, binding, longest)),
            longest);
  // Every name takes the same room: its length does not show on the path.
  EXPECT_NE(sealed, handshake::SealName("call secret", true, fresh, binding, longest));
  EXPECT_FALSE(handshake::OpenName("guess", true, fresh, binding, sealed));
  EXPECT_FALSE(handshake::OpenName("call secret", false, fresh, binding, sealed));
  EXPECT_FALSE(handshake::OpenName("call secret", true, KeyOf(8), binding, sealed));
  EXPECT_FALSE(handshake::OpenName("call secret", true, fresh, binding + 'x', sealed));
  for (std::size_t at : {std::size_t{0}, std::size_t{40}, sealed.size() - 1}) {
    auto changed = sealed;
    changed[at] ^= 1;
    EXPECT_FALSE(handshake::OpenName("call secret", true, fresh, binding, changed)) << at;
  }
}

TEST(PeerKeyExchange, AHostedCallGivesOutFewExchangesAndThenRefusesEveryDiallerAsSpent) {
  // Each dialler holds the secret and shows a key the host does not keep; the user says no
  // to each. Once the call's exchanges are spent, the host's user is told and every later
  // dialler is refused before any exchange.
  const QByteArray stale = handshake::Identity::Make().publicKey;
  Recorder hostEvents;
  SessionOptions ho = WithIdentity(Options("10001", "10002"), handshake::Identity::Make(), stale);
  Session host(hostEvents, ho);
  ASSERT_EQ(host.Host(0), kOk);
  const int budget = ho.keyExchanges;
  ASSERT_GT(budget, 0);
  for (int i = 0; i < budget; ++i) {
    SCOPED_TRACE(i);
    Recorder dialEvents;
    std::unique_ptr<Session> dial;
    const Result r = Dial(host, Options("10002", "10001"), dialEvents, dial, [&] {
      ASSERT_TRUE(hostEvents.WaitFor([&] { return hostEvents.keyQuestions.size() == i + 1u; }));
      host.AnswerKeyQuestion(
          hostEvents.Read<QByteArray>([&] { return hostEvents.keyQuestions.back().second; }),
          false);
    });
    EXPECT_EQ(r, kErrRefused);
    // Told once the last of them ended, not before.
    if (i + 1 < budget)
      EXPECT_EQ(hostEvents.Read<int>([&] { return hostEvents.spent; }), 0) << "told too early";
  }
  ASSERT_TRUE(hostEvents.WaitFor([&] { return hostEvents.spent == 1; }));
  EXPECT_EQ(host.KeyExchanges(), static_cast<std::size_t>(budget));
  for (int i = 0; i < 2; ++i) {
    Recorder dialEvents;
    std::unique_ptr<Session> dial;
    EXPECT_EQ(Dial(host, Options("10002", "10001"), dialEvents, dial), kErrSpent);
  }
  EXPECT_EQ(host.KeyExchanges(), static_cast<std::size_t>(budget));
  EXPECT_EQ(hostEvents.Read<std::size_t>([&] { return hostEvents.keyQuestions.size(); }),
            static_cast<std::size_t>(budget));
  EXPECT_EQ(hostEvents.Read<int>([&] { return hostEvents.spent; }), 1);
}

TEST(PeerKeyExchange, ADialRunsFewExchangesToo) {
  // One who hosts in the callee's place and turns each exchange down gets the dial to try
  // again; a dial that ran its exchanges refuses the next Challenge.
  const QByteArray stale = handshake::Identity::Make().publicKey;
  Recorder hostEvents, dialEvents;
  SessionOptions ho = WithIdentity(Options("10001", "10002"), handshake::Identity::Make(), stale);
  Session host(hostEvents, ho);
  ASSERT_EQ(host.Host(0), kOk);
  SessionOptions dox = Options("10002", "10001");
  dox.keyExchanges = 2;
  Session dial(dialEvents, dox);
  ASSERT_EQ(dial.FindHost(QStringLiteral("127.0.0.1"), host.LocalPort(), 0, 20, 100, nullptr),
            kPending);
  ASSERT_TRUE(dialEvents.WaitFor([&] { return !dialEvents.answers.empty(); }));
  const HostAnswer answer = dialEvents.Read<HostAnswer>([&] { return dialEvents.answers[0]; });
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(dial.Connect(answer), kPending);
    if (i < 2) {
      ASSERT_TRUE(hostEvents.WaitFor([&] { return hostEvents.keyQuestions.size() == i + 1; }));
      host.AnswerKeyQuestion(
          hostEvents.Read<QByteArray>([&] { return hostEvents.keyQuestions.back().second; }),
          false);
    }
    ASSERT_TRUE(dialEvents.WaitFor([&] { return dialEvents.connects.size() == i + 1; }));
    EXPECT_EQ(dialEvents.Read<Result>([&] { return dialEvents.connects.back(); }),
              i < 2 ? kErrRefused : kErrSpent);
  }
  EXPECT_EQ(dial.KeyExchanges(), 2u);
}

TEST(PeerKeyExchange, AHelloSentAgainGetsNoSecondExchange) {
  Recorder hostEvents;
  Session host(hostEvents, Options("10001", "10002"));
  ASSERT_EQ(host.Host(0), kOk);
  const handshake::Ephemeral committed;
  const QByteArray hello = wire::BuildHello(
      peertest::SealedHello(handshake::Commitment(committed.publicKey), 7, "10002"));
  const wire::ControlType answers[] = {wire::ControlType::Challenge, wire::ControlType::Refuse};
  for (const auto expected : answers) {
    RawDialler raw(host.LocalPort());
    ASSERT_TRUE(raw.Connected(peertest::kWaitMs));
    raw.Send(hello);
    const QByteArray m = raw.Next(peertest::kWaitMs);
    const auto c = wire::ParseControl(reinterpret_cast<const std::uint8_t*>(m.constData()),
                                      static_cast<std::size_t>(m.size()));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->type, expected);
  }
  EXPECT_EQ(host.KeyExchanges(), 1u);
}

}  // namespace keyexchange_test
