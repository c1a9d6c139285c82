// Who gets into a call, through real address translation: the callee hosts behind its
// translator, the real caller dials from behind its own, and a third party that knows both
// tokens (the server hands each party's token to everyone it calls, and they cross the path
// in the clear), and so the call's secret, dials from another host of the rig. Each dialler
// is a process of its own in its namespace (helper/callroad.cpp). Without root, iproute2 or
// nftables the tests say why and skip.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QHostAddress>
#include <QProcess>
#include <QScopeGuard>
#include <QtEndian>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "client/calls/peeraddress.h"
#include "client/calls/peersession.h"
#include "netnsrig.h"
#include "platform/peer/handshake.h"
#include "platform/peer/session.h"

namespace callroad_test {

using netns::Rig;
using netns::Translation;

constexpr int kWaitMs = 20000;
constexpr std::uint16_t kHostPort = 5000;

std::uint32_t NetworkOrder(const QString& dotted) {
  return qToBigEndian(QHostAddress(dotted).toIPv4Address());
}

const PunchToken kCallerToken = *PunchToken::parse("\x51\x52\x53\x54", 4);
const PunchToken kCalleeToken = *PunchToken::parse("\x61\x62\x63\x64", 4);

// The caller as the callee's call frames give it: where the server saw it, and its LAN
// address.
PeerAddressBlock CallerBlock() {
  PeerAddressBlock b;
  b.publicIP = NetworkOrder(Rig::TranslatorAddress(0));
  b.privateIP = NetworkOrder(Rig::ClientAddress(0));
  b.publicPort = b.privatePort = 5000;
  b.token = kCallerToken;
  return b;
}

QString SecretHex() {
  return QString::fromLatin1(PeerCallSecret(kCalleeToken, kCallerToken).toHex());
}

// One party of the road, as a process in its namespace; its lines are read with bounds.
class Road {
 public:
  explicit Road(const QStringList& args) {
    p_.setProgram(QStringLiteral(TOLBRIN_CALL_ROAD));
    p_.setArguments(args);
    p_.start();
  }
  ~Road() {
    LetGo();
    if (!p_.waitForFinished(kWaitMs)) p_.kill();
    p_.waitForFinished(kWaitMs);
  }
  // The next line that starts with `word`, without it; empty after the bound.
  QByteArray Line(const QByteArray& word, int ms = kWaitMs) {
    QElapsedTimer t;
    t.start();
    for (;;) {
      while (p_.canReadLine()) {
        QByteArray l = p_.readLine().trimmed();
        seen_ << l;
        if (l.startsWith(word + ' ')) return l.mid(word.size() + 1);
      }
      const qint64 left = ms - t.elapsed();
      if (left <= 0 || p_.state() == QProcess::NotRunning) return {};
      p_.waitForReadyRead(static_cast<int>(std::min<qint64>(left, 200)));
    }
  }
  // How many lines starting with `word` came so far (reads what is there).
  int Count(const QByteArray& word) {
    p_.waitForReadyRead(0);
    while (p_.canReadLine()) seen_ << p_.readLine().trimmed();
    int n = 0;
    for (const QByteArray& l : seen_)
      if (l.startsWith(word + ' ')) ++n;
    return n;
  }
  void LetGo() {
    if (p_.state() == QProcess::Running) p_.closeWriteChannel();
  }

 private:
  QProcess p_;
  QList<QByteArray> seen_;
};

// The callee's side: records who was admitted and the key questions.
class Callee : public peer::Handler {
 public:
  void PlayerCreated(const peer::PlayerInfo& p) override {
    std::lock_guard lock(mu_);
    if (!p.local) admitted.push_back(p);
    cv_.notify_all();
  }
  void PlayerDestroyed(peer::PlayerId p) override {
    std::lock_guard lock(mu_);
    if (!admitted.empty() && admitted.front().id == p) ++left;
    cv_.notify_all();
  }
  void PeerKeyChanged(const QString&, const QByteArray& key) override {
    std::lock_guard lock(mu_);
    questions.push_back(key);
    cv_.notify_all();
  }
  void ExchangesSpent() override {
    std::lock_guard lock(mu_);
    ++spent;
    cv_.notify_all();
  }
  template <class F>
  bool Wait(F done) {
    std::unique_lock lock(mu_);
    return cv_.wait_for(lock, std::chrono::milliseconds(kWaitMs), done);
  }
  template <class F>
  auto Read(F read) {
    std::lock_guard lock(mu_);
    return read();
  }
  std::vector<peer::PlayerInfo> admitted;
  std::vector<QByteArray> questions;
  int left = 0;
  int spent = 0;

 private:
  std::mutex mu_;
  std::condition_variable cv_;
};

class CallRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString why = netns::WhyNotAvailable();
    if (!why.isEmpty()) GTEST_SKIP() << "no namespace rig here: " << why.toStdString();
  }
};

peer::SessionOptions CalleeOptions() {
  peer::SessionOptions o;
  o.application = {0x5D, 0x83, 0xAE, 0x02, 0x79, 0x91, 0x5F, 0x48,
                   0x83, 0x43, 0x90, 0x1D, 0x32, 0x7C, 0xE7, 0x94};
  o.playerName = "10002";
  o.expectedPeer = "10001";
  o.secret = PeerCallSecret(kCalleeToken, kCallerToken);
  o.peerHosts = PeerHostsOf(CallerBlock());
  return o;
}

enum class Question { None, Yes, No, Late };

struct Case {
  const char* name;
  bool stranger;      // a token holder on another host dials again and again meanwhile
  bool second;        // a second dialler from the peer's own host once the call runs
  Question question;  // the callee keeps another key for the caller, and answers so
  bool admitted;
};

// A dialler as 10001 in namespace `ns` towards the callee's public address.
QStringList DialArgs(const QString& ns, const QString& mode, const QString& last) {
  return {
      ns,          mode, Rig::TranslatorAddress(1), QString::number(kHostPort), "10001", "10002",
      SecretHex(), last};
}

TEST_F(CallRoad, OnlyTheRealCallerFromItsRelayedAddressGetsIn) {
  const Case cases[] = {
      {"the real caller from its relayed address", false, false, Question::None, true},
      {"a token holder elsewhere dials before and during the real connect", true, false,
       Question::None, true},
      {"a second dialler from the caller's own host once the call runs", false, true,
       Question::None, true},
      {"another key kept for the caller, trusted", false, false, Question::Yes, true},
      {"another key kept for the caller, not trusted", false, false, Question::No, false},
      {"another key kept for the caller, no answer in time", false, false, Question::Late, false},
  };
  Rig rig(Translation::PortRestricted, Translation::FullCone);
  ASSERT_TRUE(rig.Ok()) << rig.Error().toStdString();
  const QString calleeHosts = Rig::TranslatorAddress(1) + "," + Rig::ClientAddress(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Callee events;
    peer::SessionOptions o = CalleeOptions();
    if (c.question != Question::None) o.peerKey = peer::handshake::Identity::Make().publicKey;
    o.trustTimeoutMs = c.question == Question::Late ? 300 : 10000;
    peer::Session callee(events, o);
    peer::Result hosted = peer::kErrNotReady;
    ASSERT_TRUE(Rig::RunIn(rig.Client(1), [&] { hosted = callee.Host(kHostPort); }));
    ASSERT_EQ(hosted, peer::kOk);

    std::unique_ptr<Road> stranger;
    if (c.stranger) {
      // From the public side: the third party has the secret and the callee's address, and
      // the callee's translation lets anyone in.
      stranger = std::make_unique<Road>(DialArgs(rig.Public(), "storm", "30"));
      for (int i = 0; i < 3; ++i) ASSERT_FALSE(stranger->Line("attempt").isEmpty());
    }
    Road caller(DialArgs(rig.Client(0), "dial", calleeHosts));
    const QByteArray key = QByteArray::fromHex(caller.Line("key"));
    if (c.question != Question::None) {
      ASSERT_TRUE(events.Wait([&] { return !events.questions.empty(); }));
      EXPECT_EQ(events.Read([&] { return events.questions.front(); }), key);
      if (c.question != Question::Late) callee.AnswerKeyQuestion(key, c.question == Question::Yes);
    }
    const QList<QByteArray> connected = caller.Line("connected").split(' ');
    ASSERT_FALSE(connected.isEmpty());
    EXPECT_EQ(connected.front().toInt() == peer::kOk, c.admitted) << connected.front().toInt();

    if (c.second) {
      Road second(DialArgs(rig.Client(0), "dial", calleeHosts));
      EXPECT_EQ(second.Line("connected").split(' ').front().toInt(), peer::kErrRefused);
    }
    if (stranger) {
      // It went on dialling during the real connect and after it.
      const int before = stranger->Count("attempt");
      ASSERT_FALSE(stranger->Line("attempt").isEmpty());
      stranger->LetGo();
      const QList<QByteArray> storm = stranger->Line("storm").split(' ');
      ASSERT_EQ(storm.size(), 2);
      EXPECT_GT(storm[0].toInt(), before);
      EXPECT_EQ(storm[1].toInt(), 0);
      // They were turned away before any exchange, and counted.
      EXPECT_GE(callee.RefusedElsewhere(), 3u);
      EXPECT_LE(static_cast<int>(callee.RefusedElsewhere()), storm[0].toInt());
    } else {
      EXPECT_EQ(callee.RefusedElsewhere(), 0u);
    }

    // Only the real caller, with its own key (the key a first call keeps), and the same
    // authentication string on both sides.
    // The dialler is in once the host's Accept opened; the host once the Confirm came.
    if (c.admitted) events.Wait([&] { return !events.admitted.empty(); });
    const auto admitted = events.Read([&] { return events.admitted; });
    if (c.admitted) {
      ASSERT_EQ(admitted.size(), 1u);
      EXPECT_EQ(admitted.front().key, key);
      ASSERT_EQ(connected.size(), 2);
      EXPECT_EQ(admitted.front().authString.size(), peer::handshake::kAuthStringLength);
      EXPECT_EQ(admitted.front().authString.toLatin1(), connected[1]);
      EXPECT_EQ(events.Read([&] { return events.left; }), 0) << "the call went on";
    } else {
      EXPECT_TRUE(admitted.empty());
    }
    // What a real call spends of its key exchanges: one, whatever else dials meanwhile.
    EXPECT_EQ(callee.KeyExchanges(), 1u);
    EXPECT_EQ(events.Read([&] { return events.spent; }), 0);
    caller.LetGo();
    callee.Close();
  }
}

// Polls `done` every few milliseconds until it holds, at most kWaitMs.
template <class F>
bool Eventually(F done) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > kWaitMs) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

TEST_F(CallRoad, AYesLetsInOnlyTheDiallerWhoseKeyTheQuestionShowed) {
  // The real caller and one who holds both tokens dial from the caller's own address, each
  // with a key the callee does not keep. The user compares the fingerprints of the question
  // shown and answers for that key only.
  struct Case {
    const char* name;
    bool realFirst;
  } cases[] = {
      {"the real caller is asked first; the other dials meanwhile and is turned away", true},
      {"the other is asked first and refused; the real caller is asked next", false},
  };
  Rig rig(Translation::PortRestricted, Translation::FullCone);
  ASSERT_TRUE(rig.Ok()) << rig.Error().toStdString();
  const QString calleeHosts = Rig::TranslatorAddress(1) + "," + Rig::ClientAddress(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Callee events;
    peer::SessionOptions o = CalleeOptions();
    o.peerKey = peer::handshake::Identity::Make().publicKey;
    o.trustTimeoutMs = 10000;
    peer::Session callee(events, o);
    peer::Result hosted = peer::kErrNotReady;
    ASSERT_TRUE(Rig::RunIn(rig.Client(1), [&] { hosted = callee.Host(kHostPort); }));
    ASSERT_EQ(hosted, peer::kOk);
    Road first(DialArgs(rig.Client(0), "dial", calleeHosts));
    const QByteArray firstKey = QByteArray::fromHex(first.Line("key"));
    ASSERT_TRUE(events.Wait([&] { return events.questions.size() == 1; }));
    EXPECT_EQ(events.Read([&] { return events.questions.front(); }), firstKey);
    Road second(DialArgs(rig.Client(0), "dial", calleeHosts));
    const QByteArray secondKey = QByteArray::fromHex(second.Line("key"));
    // The second reached the callee and waits; it is not asked about while the first is.
    ASSERT_TRUE(Eventually([&] { return callee.AwaitingAnswer() == 2; }));
    EXPECT_EQ(events.Read([&] { return events.questions.size(); }), 1u);
    const QByteArray realKey = c.realFirst ? firstKey : secondKey;
    Road& real = c.realFirst ? first : second;
    Road& other = c.realFirst ? second : first;
    if (c.realFirst) {
      callee.AnswerKeyQuestion(realKey, true);
    } else {
      callee.AnswerKeyQuestion(firstKey, false);
      EXPECT_EQ(other.Line("connected").split(' ').front().toInt(), peer::kErrRefused);
      ASSERT_TRUE(events.Wait([&] { return events.questions.size() == 2; }));
      EXPECT_EQ(events.Read([&] { return events.questions.back(); }), secondKey);
      callee.AnswerKeyQuestion(secondKey, true);
    }
    EXPECT_EQ(real.Line("connected").split(' ').front().toInt(), peer::kOk);
    if (c.realFirst) {
      EXPECT_EQ(other.Line("connected").split(' ').front().toInt(), peer::kErrRefused);
      EXPECT_EQ(events.Read([&] { return events.questions.size(); }), 1u);
    }
    ASSERT_TRUE(events.Wait([&] { return !events.admitted.empty(); }));
    const auto admitted = events.Read([&] { return events.admitted; });
    ASSERT_EQ(admitted.size(), 1u);
    EXPECT_EQ(admitted.front().key, realKey);
    first.LetGo();
    second.LetGo();
    callee.Close();
  }
}

TEST_F(CallRoad, AGrinderWithBothTokensGetsOnlyTheCallsFewExchangesAndBothUsersAreTold) {
  // At the caller's own address, holding the call's secret, it runs exchange after exchange
  // only as far as the host's Challenge, each from a new port, to meet a code of its choosing.
  Rig rig(Translation::PortRestricted, Translation::FullCone);
  ASSERT_TRUE(rig.Ok()) << rig.Error().toStdString();
  Callee events;
  const peer::SessionOptions o = CalleeOptions();
  peer::Session callee(events, o);
  peer::Result hosted = peer::kErrNotReady;
  ASSERT_TRUE(Rig::RunIn(rig.Client(1), [&] { hosted = callee.Host(kHostPort); }));
  ASSERT_EQ(hosted, peer::kOk);
  Road grinder(DialArgs(rig.Client(0), "grind", "40"));
  const QList<QByteArray> ground = grinder.Line("grind", 60000).split(' ');
  ASSERT_EQ(ground.size(), 4);
  const int budget = o.keyExchanges;
  EXPECT_EQ(ground[0].toInt(), budget) << "exchanges";
  EXPECT_LE(ground[1].toInt(), budget) << "distinct codes";
  EXPECT_EQ(ground[0].toInt() + ground[2].toInt(), 40) << "every other try was refused";
  EXPECT_EQ(ground[3].toInt(), ground[2].toInt()) << "refused as spent";
  EXPECT_EQ(callee.KeyExchanges(), static_cast<std::size_t>(budget));
  // The callee's user is told, once.
  ASSERT_TRUE(events.Wait([&] { return events.spent > 0; }));
  // The real caller who dials now is told too, and gets no exchange.
  const QString calleeHosts = Rig::TranslatorAddress(1) + "," + Rig::ClientAddress(1);
  Road caller(DialArgs(rig.Client(0), "dial", calleeHosts));
  EXPECT_EQ(caller.Line("connected").split(' ').front().toInt(), peer::kErrSpent);
  EXPECT_EQ(callee.KeyExchanges(), static_cast<std::size_t>(budget));
  EXPECT_EQ(events.Read([&] { return events.spent; }), 1);
  EXPECT_TRUE(events.Read([&] { return events.admitted.empty(); }));
  grinder.LetGo();
  caller.LetGo();
  callee.Close();
}

}  // namespace callroad_test
