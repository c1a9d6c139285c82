// The call signalling in the client's main window, without a server: the guards of the own
// request, what each chosen strategy starts, and hole punching with its search thread, its
// probes on a recording sender and the other party's probe on the real UDP socket.
#include "client/calls/callsignal.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QUdpSocket>
#include <mutex>

#include "callstestutil.h"
#include "client/calls/callsetup.h"
#include "client/calls/findport.h"
#include "client/calls/peersession.h"
#include "client/calls/udpidentity.h"
#include "client/calls/udpregistration.h"
#include "client/mainwindow/mainwindow.h"
#include "client/seam/role.h"
#include "client/session/session.h"
#include "client/session/sessionfixture.h"
#include "client/store/appstate.h"
#include "client/ui/notices.h"
#include "platform/net/udpsocket.h"
#include "platform/win/osinfo.h"

namespace callsignal_test {

constexpr std::uint32_t kLoopback = 0x0100007F, kOtherLoopback = 0x0200007F;

// Records each probe the search would send instead of sending it. The search thread calls
// SendProbe while the test thread reads Count, so both take the mutex.
class Recorder : public ProbeSender {
 public:
  void SendProbe(std::uint32_t ip, std::uint16_t port) override {
    std::lock_guard lock(m);
    ++count;
    last = {ip, port};
  }
  int Count() {
    std::lock_guard lock(m);
    return count;
  }
  std::mutex m;
  int count = 0;
  std::pair<std::uint32_t, std::uint16_t> last;
};

// Pauses that return at once, so a search thread runs through all of its pauses without waiting.
struct Instant : SearchClock {
  void Sleep(int, const std::stop_token&) override {}
};

class CallSignal : public ConnectionFixture {
 protected:
  // Installs the recorder and the instant clock as the port-search tools before each test. A test
  // that needs real pauses installs its own tools over these.
  void SetUp() override {
    ConnectionFixture::SetUp();
    PortSearchTools tools;
    tools.sender = recorder;
    tools.clock = clock;
    SetPortSearchTools(tools);
  }
  // Clears the search tools and the operating-system info, which the guard test sets per case, so
  // no later test meets them.
  void TearDown() override {
    SetPortSearchTools({});
    win::OsInfo::resetCurrent();
    ConnectionFixture::TearDown();
  }
  // The other party, behind a translation, at loopback addresses.
  static PeerAddressBlock Hidden(std::uint16_t publicPort = 30000) {
    // The private address differs from the public one, which makes the other party look
    // translated. Its token matches the datagram the probe test accepts.
    PeerAddressBlock b;
    b.peerNumber = 20002;
    b.publicIP = kLoopback;
    b.privateIP = kOtherLoopback;
    b.publicPort = publicPort;
    b.privatePort = 4000;
    b.token = *PunchToken::parse("\x11\x22\x33\x44", 4);
    return b;
  }
  QStringList noticeTexts() const {
    QStringList out;
    for (TTntForm22* n : OpenNotices()) out << n->TntLabel2->text();
    return out;
  }
  std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
  std::shared_ptr<SearchClock> clock = std::make_shared<Instant>();
};

// The unchanged current peer, the unchanged set-up flag and the stopped Timer1 show that no
// request went out. In the "newer DirectX" case the contact is the own ID set below, so the case
// stops at the oneself guard (L72), past the DirectX guard.
TEST_F(CallSignal, TheGuardsOfTheOwnRequestShowTheirLineAndSendNothing) {
  const struct {
    const char* name;
    bool loggedIn;
    const char* directX;
    std::int32_t contact;
    bool setup;
    QString notice;
  } cases[] = {
      {"offline", false, "9.0c", 20002, false, "L95"},
      {"old DirectX", true, "4.07", 20002, false, "L54"},
      {"newer DirectX passes to the next guard", true, "10.0", 10001, false, "L72"},
      {"oneself", true, "9.0c", 10001, false, "L72"},
      {"a set-up runs", true, "9.0c", 20002, true, "L25 : 20009"},
  };
  LoginAccount.record.profile().setUserID(10001);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Old notices are deleted first, so only this case's line is compared.
    for (TTntForm22* n : OpenNotices()) delete n;
    Session.state = c.loggedIn ? SessionLoggedIn : SessionClosed;
    win::OsInfo os;
    os.directXVersion = c.directX;
    win::OsInfo::setCurrent(os);
    CallSetup.setupFlag = c.setup;
    CallSetup.currentPeer = 20009;
    TntForm1->Timer1->stop();
    StartVideoCall(c.contact, QStringLiteral("nick"));
    EXPECT_EQ(noticeTexts(), QStringList{c.notice});
    EXPECT_EQ(CallSetup.currentPeer, 20009);
    EXPECT_EQ(CallSetup.setupFlag, c.setup);
    EXPECT_FALSE(TntForm1->Timer1->isActive());
  }
  // Leaves the session closed for the fixture's tear-down.
  Session.state = SessionClosed;
}

TEST_F(CallSignal, EachStrategyStartsItsStep) {
  DirectlyReachable = true;
  PeerAddressBlock open = Hidden();
  open.privateIP = open.publicIP;
  open.socksPort = 7000;

  // Both reachable, caller: the dial goes to the fixed port 200 ms later (item 3).
  Registration.peerBlock = open;
  // The dial port text is the block's socks port, 7000, since both parties count as reachable.
  ConnectToPeer(false);
  EXPECT_EQ(LastCallStrategy().step, CallStep::Dial);
  EXPECT_EQ(CallSetup.remoteAddressText, "127.0.0.1");
  EXPECT_EQ(CallSetup.remotePortText, "7000");
  EXPECT_TRUE(TntForm1->timerItem(3)->Enabled());
  EXPECT_FALSE(TntForm1->Timer1->isActive());
  // Disabled so the scheduled dial cannot fire during the later steps.
  TntForm1->timerItem(3)->SetEnabled(false);

  // The callee hosts at once, with the host-or-dial time limit.
  ConnectToPeer(true);
  EXPECT_EQ(LastCallStrategy().step, CallStep::Host);
  EXPECT_TRUE(PeerState.sessionOpen.load());
  EXPECT_TRUE(TntForm1->Timer1->isActive());
  EXPECT_EQ(TntForm1->Timer1->interval(), kHostDialMs);
  // Closes the hosted session so the hole-punching step starts without one.
  ClosePeerSession(true);

  // Both behind translations: hole punching, private address first.
  DirectlyReachable = false;
  Registration.peerBlock = Hidden();
  // Resets the chosen strategy, so the choice is made again from the new block and reachability.
  Role<CallControl>::Get().ResetCallStrategy();
  ConnectToPeer(false);
  EXPECT_EQ(CallSetup.strategyScore, 3);
  EXPECT_EQ(recorder->Count(), 20);
  EXPECT_EQ(recorder->last, std::make_pair(kOtherLoopback, std::uint16_t{4000}));
  EXPECT_TRUE(TntForm1->timerItem(5)->Enabled());
  EXPECT_EQ(TntForm1->timerItem(5)->Interval(), 1) << "100 ms";
  EXPECT_GE(TntForm1->NMUDP1->receiveBufferSize(), 160000);
}

// Public port 5 with the instant clock: the search runs every pause with no answer. Its count is
// the sum of the recorded probes. Only after that does the set-up time-out clear the flag, show
// L18 and restore Timer1 to kSetupTimerMs.
TEST_F(CallSignal, AFruitlessSearchEndsTheSetUpThroughItsTimeOut) {
  Registration.peerBlock = Hidden(5);
  CallSetup.setupFlag = true;
  Role<CallControl>::Get().ResetCallStrategy();
  ConnectToPeer(true);
  EXPECT_EQ(TntForm1->timerItem(5)->Interval(), 10) << "1000 ms";
  TntForm1->RxTimerEvent5Timer(nullptr);
  EXPECT_FALSE(TntForm1->timerItem(5)->Enabled());
  EXPECT_EQ(CallSetup.predictionBase, 65531);
  EXPECT_EQ(TntForm1->Timer1->interval(), 60000);
  ASSERT_NE(CurrentPortSearch(), nullptr);
  ASSERT_TRUE(callstest::PumpUntil([&] { return !CallSetup.setupFlag; }));
  EXPECT_EQ(recorder->Count(), 20 + 20 + 20 + 48 * 1200);
  EXPECT_EQ(noticeTexts(), QStringList{"L18"});
  EXPECT_FALSE(TntForm1->Timer1->isActive());
  EXPECT_EQ(TntForm1->Timer1->interval(), kSetupTimerMs);
}

// A real clock keeps the search thread in its first pause, so the test can check it stopped there.
// Binding to port 0 takes any free port.
TEST_F(CallSignal, TheOtherPartysProbeOnTheSocketStopsTheSearchAndLeadsToTheDial) {
  // Real pauses: the search thread is still in its first one when the probe arrives.
  SetPortSearchTools({recorder, std::make_shared<SteadySearchClock>()});
  ASSERT_TRUE(TntForm1->NMUDP1->bind(0));
  QUdpSocket other;
  ASSERT_TRUE(other.bind(QHostAddress::LocalHost, 0));
  Registration.peerBlock = Hidden(other.localPort());
  CallSetup.setupFlag = true;
  Role<CallControl>::Get().ResetCallStrategy();
  ConnectToPeer(false);
  TntForm1->RxTimerEvent5Timer(nullptr);
  FindPort* search = CurrentPortSearch();
  ASSERT_NE(search, nullptr);

  // A short datagram and a wrong token first: nothing found.
  const quint16 mine = TntForm1->NMUDP1->localPort();
  // Only the third datagram matches: the first is one byte short and the second differs in its
  // last byte.
  other.writeDatagram(QByteArray("\x11\x22\x33", 3), QHostAddress::LocalHost, mine);
  other.writeDatagram(QByteArray("\x11\x22\x33\x45", 4), QHostAddress::LocalHost, mine);
  other.writeDatagram(QByteArray("\x11\x22\x33\x44", 4), QHostAddress::LocalHost, mine);
  ASSERT_TRUE(callstest::PumpUntil([&] { return Punch().Found(); }));
  EXPECT_EQ(CallSetup.remoteAddressText, "127.0.0.1");
  EXPECT_EQ(CallSetup.remotePortText, QString::number(other.localPort()));
  EXPECT_FALSE(TntForm1->Timer1->isActive());
  EXPECT_TRUE(TntForm1->timerItem(16)->Enabled());
  ASSERT_TRUE(callstest::PumpUntil([&] { return search->Done(); }));
  EXPECT_EQ(search->End(), PortSearchEnd::Found);
  // 40 probes are the ones sent before the search thread stopped during its first pause.
  EXPECT_EQ(recorder->Count(), 20 + 20) << "the search ended in its first pause";

  // 82 ticks of two probes each, then the dial goes to where the probe came from.
  for (int i = 0; i < 82; ++i) TntForm1->RxTimerEvent16Timer(nullptr);
  EXPECT_EQ(recorder->Count(), 40 + 164);
  EXPECT_FALSE(PeerState.sessionOpen.load());
  TntForm1->RxTimerEvent16Timer(nullptr);
  EXPECT_FALSE(TntForm1->timerItem(16)->Enabled());
  EXPECT_TRUE(PeerState.sessionOpen.load());
  EXPECT_EQ(TntForm1->Timer1->interval(), kHostDialMs);
  // The session took over the socket's port, so the socket is now on another one.
  EXPECT_NE(TntForm1->NMUDP1->localPort(), mine) << "the socket gave its port to the session";
}

// A strategy score of 2 is not hole punching, so even a datagram with the right token is ignored
// and no address is taken from it.
TEST_F(CallSignal, DatagramsOutsideHolePunchingAreDropped) {
  Registration.peerBlock = Hidden();
  Role<CallControl>::Get().ResetCallStrategy();
  CallSetup.strategyScore = 2;
  NMUDP1DataReceived(QByteArray("\x11\x22\x33\x44", 4), kLoopback, 5000);
  EXPECT_FALSE(Punch().Found());
  EXPECT_TRUE(CallSetup.remoteAddressText.isEmpty());
}

}  // namespace callsignal_test
