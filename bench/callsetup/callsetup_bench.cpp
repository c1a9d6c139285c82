// Time from the call request to a connected peer session on loopback: the client calls a
// scripted second client through the stand-in server, and the clock runs from the request
// until the client's session has both players. Two ways to meet:
//   direct:  both can be reached; the callee hosts on its registered port, the client dials
//            it 200 ms after the answer and polls for the host's reply;
//   hosting: the callee is behind an address translation (its private address is not the one
//            the server sees); the client hosts on its own registered port and the callee
//            dials it.
// The client's timer pool ticks in real time (every 100 ms), as in the program. Prints the
// figures; asserts nothing.
//
//   callsetup_bench [rounds]     (default 10)
#include <QApplication>
#include <QElapsedTimer>
#include <QUdpSocket>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "client/calls/callsignal.h"
#include "client/calls/callstestutil.h"
#include "client/calls/peersession.h"
#include "client/mainwindow/mainwindow.h"
#include "client/roles/callcontrol.h"
#include "client/seam/role.h"
#include "client/session/connection.h"
#include "client/session/session.h"
#include "client/session/sessionfixture.h"
#include "platform/vcl/application.h"
#include "standin/rawclient.h"

namespace callsetup_bench {

constexpr std::int32_t kCaller = 10001, kCallee = 10002;

// The tests' session fixture, used outside the test runner: a client logged in against a
// fresh stand-in, and the scripted callee logged in beside it.
class Round : public ConnectionFixture {
 public:
  void TestBody() override {}

  // Empty when the round could not start; otherwise the milliseconds to the session.
  std::optional<double> Run(bool calleeBehindTranslation) {
    SetUp();
    const std::optional<double> ms = Call(calleeBehindTranslation);
    ClosePeerSession(true);
    TearDown();
    return ms;
  }

 private:
  std::optional<double> Call(bool hidden) {
    if (!startServer()) return std::nullopt;
    addAccountRow(kCaller, "tolbrin1");
    selectAccount(kCaller);
    StartLogin(true, PresenceOnline, DigestOf("tolbrin1"), false);
    if (!driveUntil([&] { return loggedIn(); })) return std::nullopt;
    // The login dialog that the account selection armed is not used here.
    TntForm1->timerItem(0)->SetEnabled(false);
    RawClient callee;
    if (!callee.connectTo(server->tcpPort())) return std::nullopt;
    QByteArray login = RawClient::loginBody(kCallee, passwordDigest("tolbrin2"));
    if (hidden) login.replace(1, 4, QByteArray("\x0a\x00\x00\x02", 4));  // 10.0.0.2
    if (callee.loginWith(login) != 'O') return std::nullopt;
    QUdpSocket reg;
    if (!reg.bind(QHostAddress::Any, 0, QUdpSocket::DontShareAddress)) return std::nullopt;
    const quint16 port = reg.localPort();
    QByteArray d = callee.token();
    d.append(static_cast<char>(port & 0xFF)).append(static_cast<char>(port >> 8));
    if (!driveUntil([&] {
          reg.writeDatagram(d, QHostAddress::LocalHost, server->udpPort());
          return udpSeen(kCallee).privatePort == port;
        }))
      return std::nullopt;
    reg.close();
    TntForm1->LMDTimerPool1->setMyEnabled(true);

    QElapsedTimer t;
    t.start();
    Role<CallControl>::Get().StartVideoCall(kCallee, QStringLiteral("tolbrin2"));
    std::optional<TestFrame> req;
    if (!driveUntil([&] { return (req = callee.waitFor(fc::CallRequest, 1)).has_value(); }))
      return std::nullopt;
    const auto callerBlock = PeerAddressBlock::parse(req->body);
    if (!callerBlock) return std::nullopt;
    callstest::OtherParty other(
        QString::number(kCallee), QString::number(kCaller),
        PeerCallSecret(*PunchToken::parse(callee.token()), callerBlock->token));
    if (!hidden && other.channel->Session().Host(port) != peer::kOk) return std::nullopt;
    callee.send(fc::CallSignal, QByteArray(1, 'y') + int32Bytes(kCaller));
    if (hidden) {
      if (!driveUntil([&] { return PeerState.sessionOpen.load(); })) return std::nullopt;
      if (LastCallStrategy().step != CallStep::Host) return std::nullopt;
      if (!other.Dial(callerBlock->privatePort)) return std::nullopt;
    }
    if (!driveUntil([&] { return PeerPlayerCount() == 2; })) return std::nullopt;
    const double ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
    other.channel->Session().Close();
    return ms;
  }
};

void Report(const char* name, std::vector<double> ms, int failed) {
  if (ms.empty()) {
    std::printf("%-8s no round connected (%d failed)\n", name, failed);
    return;
  }
  std::sort(ms.begin(), ms.end());
  double sum = 0;
  for (double v : ms) sum += v;
  std::printf(
      "%-8s rounds %zu  failed %d  median %.1f ms  mean %.1f ms  min %.1f ms  max %.1f ms\n", name,
      ms.size(), failed, ms[ms.size() / 2], sum / static_cast<double>(ms.size()), ms.front(),
      ms.back());
}

}  // namespace callsetup_bench

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  vcl::Application app(argc, argv);
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  std::printf("call request to a connected peer session on loopback, %d rounds each\n", rounds);
  for (const bool hidden : {false, true}) {
    std::vector<double> ms;
    int failed = 0;
    for (int i = 0; i < rounds; ++i) {
      callsetup_bench::Round r;
      if (const auto v = r.Run(hidden))
        ms.push_back(*v);
      else
        ++failed;
    }
    callsetup_bench::Report(hidden ? "hosting" : "direct", ms, failed);
  }
  return 0;
}
