// Call set-ups through real address translation: two clients in network namespaces behind
// nftables translators, a registration server on the public side, and the client's own
// hole-punching and port-search classes on real sockets in real time. The rig is made and
// deleted by each test; without root, iproute2 or nftables the tests say why and skip (the
// simulated translators of tests/nat run everywhere).
#include <gtest/gtest.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QHostAddress>
#include <QProcess>
#include <QScopeGuard>
#include <QThread>
#include <QtEndian>

#include "client/calls/callstrategy.h"
#include "client/calls/udpregistration.h"
#include "netnsrig.h"
#include "netparty.h"

namespace netns_test {

using netns::NetParty;
using netns::Rig;
using netns::Translation;

constexpr std::uint16_t kClientPort = 5000;

std::uint32_t NetworkOrder(const QString& dotted) {
  return qToBigEndian(QHostAddress(dotted).toIPv4Address());
}

class NamespaceCall : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString why = netns::WhyNotAvailable();
    if (!why.isEmpty()) GTEST_SKIP() << "no namespace rig here: " << why.toStdString();
  }
};

// The server's side of the registrations: where each party's datagram came from, as the
// server tells the other party. Bounded in tries and time.
bool Register(int server, NetParty& a, NetParty& b, PeerAddressBlock* seenA,
              PeerAddressBlock* seenB) {
  const std::uint32_t serverIP = NetworkOrder(Rig::kServer);
  bool haveA = false, haveB = false;
  for (int attempt = 0; attempt < 20 && !(haveA && haveB); ++attempt) {
    a.SendTo(serverIP, Rig::kServerPort, UdpRegistration::Build(a.Token(), kClientPort));
    b.SendTo(serverIP, Rig::kServerPort, UdpRegistration::Build(b.Token(), kClientPort));
    QByteArray d;
    std::uint32_t ip = 0;
    std::uint16_t port = 0;
    for (int n = 0; n < 16 && netns::ReceiveDatagram(server, &d, &ip, &port, 100); ++n) {
      if (d.size() != 6) continue;
      if (a.Token().matches(d.constData(), 4)) {
        *seenA = a.Block(ip, port);
        haveA = true;
      } else if (b.Token().matches(d.constData(), 4)) {
        *seenB = b.Block(ip, port);
        haveB = true;
      }
    }
  }
  return haveA && haveB;
}

// `to` receives `text` from `from` through the addresses the punching found, within a bound;
// the probes still on the way are passed over.
bool Carries(NetParty& from, NetParty& to, const QByteArray& text) {
  if (!from.SendTo(from.remoteIP, from.remotePort, text)) return false;
  QElapsedTimer t;
  t.start();
  QByteArray d;
  std::uint32_t ip = 0;
  std::uint16_t port = 0;
  while (t.elapsed() < 3000)
    if (to.Receive(&d, &ip, &port, 100) && d == text)
      return ip == to.remoteIP && port == to.remotePort;
  return false;
}

struct CallCase {
  const char* name;
  Translation caller, callee;
  bool bySearch;  // only a probe of the port search can meet the callee's translation
  // A third party on the public side sends each party the other's token from its own host
  // all through the punching (the server hands the tokens out, and they cross the path in the
  // clear): the probes of neither lead anyone there.
  bool stranger = false;
};

// A prober of the call road (helper/callroad.cpp) in namespace `ns`, until it is let go.
class StrangerProbes {
 public:
  StrangerProbes(const QString& ns, std::uint32_t ip, std::uint16_t port, const PunchToken& token) {
    p_.setProgram(QStringLiteral(TOLBRIN_CALL_ROAD));
    p_.setArguments({ns, "probe", PeerAddressBlock::address(ip).toString(), QString::number(port),
                     QString::fromLatin1(token.toBytes().toHex()), "2"});
    p_.start();
  }
  ~StrangerProbes() {
    p_.closeWriteChannel();
    if (!p_.waitForFinished(10000)) p_.kill();
    p_.waitForFinished(10000);
  }
  // The probes it sent: it says so once it is let go.
  int Sent() {
    p_.closeWriteChannel();
    p_.waitForFinished(10000);
    const QByteArray out = p_.readAllStandardOutput().trimmed();
    return out.startsWith("probes ") ? out.mid(7).toInt() : -1;
  }

 private:
  QProcess p_;
};

// One call through the rig. The translation that gives every destination a port of its own
// picks that port at random from its range, so now and then it picks the port the server saw
// again, and the call connects without a search; `portReused` tells the caller so.
void CallThroughTheRig(const CallCase& c, bool* portReused) {
  *portReused = false;
  {
    Rig rig(c.caller, c.callee);
    ASSERT_TRUE(rig.Ok()) << rig.Error().toStdString();
    const int server = Rig::UdpSocketIn(rig.Public(), Rig::kServerPort);
    const auto closeServer = qScopeGuard([server] {
      if (server >= 0) ::close(server);
    });
    const int fdA = Rig::UdpSocketIn(rig.Client(0), kClientPort);
    const int fdB = Rig::UdpSocketIn(rig.Client(1), kClientPort);
    ASSERT_GE(server, 0);
    ASSERT_GE(fdA, 0);
    ASSERT_GE(fdB, 0);
    NetParty caller(fdA, NetworkOrder(Rig::ClientAddress(0)), kClientPort, 'a');
    NetParty callee(fdB, NetworkOrder(Rig::ClientAddress(1)), kClientPort, 'b');
    PeerAddressBlock blockA, blockB;
    ASSERT_TRUE(Register(server, caller, callee, &blockA, &blockB));
    EXPECT_EQ(blockA.publicIP, NetworkOrder(Rig::TranslatorAddress(0)));
    EXPECT_EQ(blockB.publicIP, NetworkOrder(Rig::TranslatorAddress(1)));
    if (c.callee == Translation::SymmetricRange) {
      EXPECT_GE(blockB.publicPort, Rig::kSymmetricFirst);
      EXPECT_LE(blockB.publicPort, Rig::kSymmetricLast);
    }
    // Neither can be reached from outside: both punch.
    EXPECT_EQ(ChooseCallStrategy(false, 0, blockB, false).step, CallStep::Punch);
    EXPECT_EQ(ChooseCallStrategy(false, 0, blockA, true).step, CallStep::Punch);

    std::unique_ptr<StrangerProbes> toCaller, toCallee;
    if (c.stranger) {
      toCaller = std::make_unique<StrangerProbes>(rig.Public(), blockA.publicIP, blockA.publicPort,
                                                  callee.Token());
      toCallee = std::make_unique<StrangerProbes>(rig.Public(), blockB.publicIP, blockB.publicPort,
                                                  caller.Token());
    }
    TestSettings tuning;
    tuning.Interval = 30;
    tuning.Minus = Rig::kSymmetricLast - Rig::kSymmetricFirst + 8;  // the search spans the range
    caller.Begin(false, blockB, tuning);
    callee.Begin(true, blockA, tuning);
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < (tuning.Interval + 5) * 1000LL) {
      caller.Step();
      callee.Step();
      if ((caller.Ready() && callee.Ready()) || caller.timedOut || callee.timedOut) break;
      QThread::msleep(5);
    }
    caller.StopSearch();
    callee.StopSearch();
    if (c.stranger) {
      EXPECT_GT(toCaller->Sent(), 10);
      EXPECT_GT(toCallee->Sent(), 10);
    }
    EXPECT_FALSE(caller.timedOut || callee.timedOut);
    ASSERT_TRUE(caller.dialled && callee.hosted);
    EXPECT_EQ(caller.remoteIP, blockB.publicIP);
    EXPECT_EQ(callee.remoteIP, blockA.publicIP);
    if (c.bySearch && caller.remotePort == blockB.publicPort) {
      *portReused = true;
      return;
    }
    if (c.bySearch) {
      // The callee's translation gave its probes to the caller a port of their own.
      EXPECT_GE(caller.remotePort, Rig::kSymmetricFirst);
      EXPECT_LE(caller.remotePort, Rig::kSymmetricLast);
    } else {
      EXPECT_EQ(caller.remotePort, blockB.publicPort);
    }
    EXPECT_TRUE(Carries(caller, callee, "hello"));
    EXPECT_TRUE(Carries(callee, caller, "back"));
  }
}

TEST_F(NamespaceCall, CallsConnectByHolePunchingAndByThePortSearch) {
  const CallCase cases[] = {
      {"full cone both", Translation::FullCone, Translation::FullCone, false},
      {"full cone both, a token holder elsewhere probing both", Translation::FullCone,
       Translation::FullCone, false, true},
      {"port-restricted both", Translation::PortRestricted, Translation::PortRestricted, false},
      {"a fresh port per destination behind the callee", Translation::PortRestricted,
       Translation::SymmetricRange, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A repeated port is a chance of one in the range's size; three in a row mean the
    // translation keeps ports, which is a fault of the rig.
    for (int attempt = 1;; ++attempt) {
      bool portReused = false;
      CallThroughTheRig(c, &portReused);
      if (HasFatalFailure() || !portReused) break;
      ASSERT_LT(attempt, 3) << "the translation gave the server's port to the caller every time";
    }
  }
}

}  // namespace netns_test
