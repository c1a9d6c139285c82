// A call between the real client and a scripted second client through one stand-in server on
// loopback: the request is refused, accepted (and ends in a connected peer session), or runs
// out of time, and a late acceptance after the time-out starts nothing.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QThread>
#include <QUdpSocket>
#include <QtEndian>

#include "callstestutil.h"
#include "client/calls/callsetup.h"
#include "client/calls/callsignal.h"
#include "client/calls/peersession.h"
#include "client/calls/udpidentity.h"
#include "client/calls/udpregistration.h"
#include "client/mainwindow/mainwindow.h"
#include "client/roles/callcontrol.h"
#include "client/seam/features.h"
#include "client/seam/frametable.h"
#include "client/seam/role.h"
#include "client/session/connection.h"
#include "client/session/session.h"
#include "client/session/sessionfixture.h"
#include "client/ui/notices.h"
#include "platform/net/udpsocket.h"
#include "standin/rawclient.h"

namespace loopbackcall_test {

constexpr std::int32_t kCaller = 10001, kCallee = 10002;

class LoopbackCall : public ConnectionFixture {
 protected:
  void SetUp() override {
    ConnectionFixture::SetUp();
    ASSERT_TRUE(startServer());
    addAccountRow(kCaller, "tolbrin1");
    selectAccount(kCaller);
    StartLogin(true, PresenceOnline, DigestOf("tolbrin1"), false);
    ASSERT_TRUE(driveUntil([&] { return loggedIn(); }));
    // Selecting an account without automatic login arms item 0, which opens the login dialog
    // modally; this fixture logs in without the dialog, so the item is switched off as the
    // dialog's own opening would have done. Ticking the pool by hand would otherwise block in
    // the dialog's event loop.
    TntForm1->timerItem(0)->SetEnabled(false);
    ASSERT_TRUE(callee.connectTo(server->tcpPort()));
    ASSERT_EQ(callee.login(kCallee, "tolbrin2"), 'O');
  }
  void TearDown() override {
    ClosePeerSession(true);
    ConnectionFixture::TearDown();
  }
  // The callee's UDP registration from `s`, naming its port, until the server has it.
  bool RegisterCallee(QUdpSocket& s) {
    QByteArray d = callee.token();
    d.append(static_cast<char>(s.localPort() & 0xFF)).append(static_cast<char>(s.localPort() >> 8));
    return driveUntil([&] {
      s.writeDatagram(d, QHostAddress::LocalHost, server->udpPort());
      return udpSeen(kCallee).privatePort == s.localPort();
    });
  }
  // The request reaches the callee; its body starts with the caller's address block.
  std::optional<TestFrame> Ask() {
    Role<CallControl>::Get().StartVideoCall(kCallee, QStringLiteral("tolbrin2"));
    std::optional<TestFrame> req;
    driveUntil([&] { return (req = callee.waitFor(fc::CallRequest, 20)).has_value(); });
    return req;
  }
  void Answer(char sub) { callee.send(fc::CallSignal, QByteArray(1, sub) + int32Bytes(kCaller)); }
  QStringList noticeTexts() const {
    QStringList out;
    for (TTntForm22* n : OpenNotices()) out << n->TntLabel2->text();
    return out;
  }
  RawClient callee;
};

TEST_F(LoopbackCall, ARefusalEndsTheSetUpWithItsNotice) {
  const auto req = Ask();
  ASSERT_TRUE(req);
  EXPECT_EQ(valueAt<std::int32_t>(req->body, 0), kCaller);
  EXPECT_TRUE(Role<CallControl>::Get().CallSetupFlag());
  EXPECT_TRUE(TntForm1->Timer1->isActive());
  EXPECT_EQ(TntForm1->Timer1->interval(), kSetupTimerMs);
  Answer('n');
  ASSERT_TRUE(driveUntil([&] { return !Role<CallControl>::Get().CallSetupFlag(); }));
  EXPECT_FALSE(TntForm1->Timer1->isActive());
  ASSERT_TRUE(driveUntil([&] { return !noticeTexts().isEmpty(); }));
  EXPECT_EQ(noticeTexts(), QStringList{"L45"});
  EXPECT_FALSE(PeerState.sessionOpen.load());
}

TEST_F(LoopbackCall, AnAcceptedCallEndsInAConnectedPeerSession) {
  QUdpSocket reg;
  ASSERT_TRUE(reg.bind(QHostAddress::Any, 0, QUdpSocket::DontShareAddress));
  ASSERT_TRUE(RegisterCallee(reg));
  const quint16 port = reg.localPort();
  const auto req = Ask();
  ASSERT_TRUE(req);
  const auto callerBlock = PeerAddressBlock::parse(req->body);
  ASSERT_TRUE(callerBlock);

  // The callee hosts on the port it registered, as a client that accepted would.
  reg.close();
  callstest::PostSink sink{false};
  PeerChannelSetup s;
  s.ownName = QString::number(kCallee);
  s.expectedPeer = QString::number(kCaller);
  s.secret = PeerCallSecret(*PunchToken::parse(callee.token()), callerBlock->token);
  s.target = &sink;
  PeerChannel host(7, s);
  ASSERT_EQ(host.Session().Host(port), peer::kOk);
  Answer('y');

  // Both sides reachable on loopback: the caller dials the callee's registered port 200 ms
  // later, then keeps asking until the session stands.
  ASSERT_TRUE(driveUntil([&] { return TntForm1->timerItem(3)->Enabled(); }));
  EXPECT_EQ(LastCallStrategy().step, CallStep::Dial);
  EXPECT_EQ(CallSetup.remotePortText, QString::number(port));
  ASSERT_TRUE(driveUntil([&] {
    TntForm1->LMDTimerPool1->Timer1Timer();
    return PeerPlayerCount() == 2;
  }));
  EXPECT_TRUE(Role<CallControl>::Get().CallSetupFlag());
  EXPECT_FALSE(Role<CallControl>::Get().CallRequestPending());
  host.Session().Close();
}

// Another program holds the account's fixed video port. The registration tells the server the
// port the socket really got and warns, but the learnt local port keeps the video port, which
// is what the peer session of a set-up binds: that bind fails, and the set-up ends at once with
// its time-out notice rather than after the set-up timer, on the hosting and on the dialling
// side alike.
TEST_F(LoopbackCall, ATakenVideoPortIsLearntAsItIsAndASetUpOnItEndsAtOnce) {
  QUdpSocket other;
  ASSERT_TRUE(other.bind(QHostAddress::Any, 0, QUdpSocket::DontShareAddress));
  Registration.videoPort = other.localPort();
  SendUdpRegistrationChecked(true);
  const quint16 real = TntForm1->NMUDP1->localPort();
  EXPECT_NE(real, Registration.videoPort);
  EXPECT_EQ(Registration.learntLocalPort, Registration.videoPort);
  EXPECT_EQ(noticeLines(), QList<int>{83});
  ASSERT_TRUE(driveUntil([&] { return udpSeen(kCaller).privatePort == real; }));

  PeerAddressBlock peer;  // the other party on loopback, reachable
  peer.publicIP = peer.privateIP =
      qToBigEndian(QHostAddress(QHostAddress::LocalHost).toIPv4Address());
  peer.privatePort = peer.publicPort = 40000;
  Registration.peerBlock = peer;
  for (const bool hostSide : {true, false}) {
    SCOPED_TRACE(hostSide ? "hosting" : "dialling");
    for (TTntForm22* n : OpenNotices()) delete n;
    Role<CallControl>::Get().SetCurrentPeer(kCallee, QStringLiteral("tolbrin2"));
    Role<CallControl>::Get().SetCallSetupFlag();
    Role<CallControl>::Get().ConnectToPeer(hostSide);
    EXPECT_EQ(LastCallStrategy().step, hostSide ? CallStep::Host : CallStep::Dial);
    if (!hostSide) {
      // Item 3 dials two ticks later.
      TntForm1->LMDTimerPool1->Timer1Timer();
      TntForm1->LMDTimerPool1->Timer1Timer();
    }
    // The session's hang-up ends on its own thread and reports back through the event queue.
    EXPECT_TRUE(driveUntil([&] { return !Role<CallControl>::Get().CallSetupFlag(); }));
    EXPECT_LT(PeerState.lastResult.load(), 0);
    EXPECT_EQ(noticeTexts(), QStringList{"L18"});
  }
}

TEST_F(LoopbackCall, ATimeOutEndsTheSetUpAndALateAcceptanceStartsNothing) {
  ASSERT_TRUE(Ask());
  TntForm1->Timer1Timer();  // the 30 s have passed
  EXPECT_FALSE(Role<CallControl>::Get().CallSetupFlag());
  EXPECT_EQ(noticeTexts(), QStringList{"L18"});
  EXPECT_EQ(TntForm1->Timer1->interval(), kSetupTimerMs);

  // The server relays it (the callee's request was still open there); the client drops it.
  // The frame's arrival is watched for, so that the checks below follow its handling.
  FrameTable& frames = Features().frames;
  const FrameTable::Handler handler = frames.Get(FrameCallSignal);
  ASSERT_TRUE(handler);
  int handled = 0;
  frames.Set(FrameCallSignal, [&](const FrameView& f) {
    handler(f);
    ++handled;
  });
  Answer('y');
  const bool arrived = driveUntil([&] { return handled == 1; });
  frames.Set(FrameCallSignal, handler);
  ASSERT_TRUE(arrived) << "the late acceptance never reached the client";
  EXPECT_FALSE(Role<CallControl>::Get().CallSetupFlag());
  EXPECT_FALSE(TntForm1->timerItem(3)->Enabled());
  EXPECT_FALSE(PeerState.sessionOpen.load());
  EXPECT_EQ(LastCallStrategy().score, 0);
  EXPECT_EQ(LastCallStrategy().dialPort, 0) << "no strategy was chosen";
}

}  // namespace loopbackcall_test
