#include "client/calls/callsetup.h"

#include "client/calls/callsignal.h"
#include "client/calls/peerkeystore.h"
#include "client/calls/peersession.h"
#include "client/calls/udpidentity.h"
#include "client/calls/udpregistration.h"
#include "client/l10n/language.h"
#include "client/mainwindow/mainwindow.h"
#include "client/session/connection.h"
#include "client/session/session.h"
#include "client/ui/debuglog.h"
#include "client/ui/notices.h"
#include "platform/net/udpsocket.h"

CallSetupState CallSetup;

void CallSetupState::Reset() {
  *this = CallSetupState{};
}

namespace callsetup_detail {

void ArmSetupTimer(int ms) {
  if (!TntForm1) return;
  TntForm1->Timer1->stop();
  TntForm1->Timer1->setInterval(ms);
  TntForm1->Timer1->start();
}

// The set-up's own side of the session: the port the registration made known.
std::uint16_t LocalPort() {
  return Registration.videoPort != 0 ? Registration.videoPort : Registration.learntLocalPort;
}

PeerChannelSetup SetupForCall() {
  PeerChannelSetup s;
  s.ownName = QString::number(OwnUserNumber());
  s.expectedPeer = QString::number(CallSetup.currentPeer);
  s.secret = PeerCallSecret(OwnToken(), Registration.peerBlock.token);
  if (PeerKeyStore* keys = PeerKeys()) {
    s.identity = keys->OwnIdentity(OwnUserNumber());
    s.peerKey = keys->KeptKey(OwnUserNumber(), CallSetup.currentPeer);
  }
  s.target = TntForm1.data();
  return s;
}

// Opens a session for a host or dial attempt; false when it cannot be made.
bool OpenSession() {
  ArmSetupTimer(kHostDialMs);
  RecreateUdpSocket();
  PeerState.sessionOpen = true;
  return InitPeerSession(SetupForCall());
}

bool Tracing() {
  return !TntForm1 || !TntForm1->SystemIniReader || TntForm1->SystemIniReader->test().debug != 0;
}

// The set-up is over on this side: the timer back to its rest period, the search stopped.
void EndSetupTimers() {
  StopPortSearch();
  Punch().End();
  CallSetup.requestPending = false;
  if (!TntForm1) return;
  TntForm1->Timer1->stop();
  TntForm1->timerItem(16)->SetEnabled(false);
  TntForm1->Timer1->setInterval(kSetupTimerMs);
}

}  // namespace callsetup_detail

void RecreateUdpSocket() {
  // The search thread sends on this socket: it ends before the socket changes.
  StopPortSearch();
  if (!TntForm1 || !TntForm1->NMUDP1) return;
  // Binding anew closes the old socket first, and its port is free when bind returns.
  TntForm1->NMUDP1->bind(0);
}

void HostCall() {
  const std::uint16_t port = callsetup_detail::LocalPort();
  DebugLog(QStringLiteral("Host, Local Port %1.").arg(port));
  if (!callsetup_detail::OpenSession()) {
    CallSetupTimedOut();
    return;
  }
  const peer::Result r = HostPeerSession(port);
  PeerState.lastResult = r;
  if (r < 0) CallSetupTimedOut();
}

void DialCall() {
  DebugLog(QStringLiteral("Dial Remote Address ") + CallSetup.remoteAddressText +
           QStringLiteral(":") + CallSetup.remotePortText);
  if (!callsetup_detail::OpenSession()) {
    CallSetupTimedOut();
    return;
  }
  const peer::Result r = FindPeerHost(CallSetup.remoteAddressText, CallSetup.remotePortText,
                                      callsetup_detail::LocalPort());
  PeerState.lastResult = r;
  if (r >= 0) return;
  CallSetupTimedOut();
  if (r != peer::kErrAddressing)
    ShowNotice(0, 0, QStringLiteral("Network Failed."), MessageTable[0], 18);
}

void CallSetupTimedOut() {
  if (callsetup_detail::Tracing()) DebugLog(QStringLiteral("Timer1 fired, close all and quit."));
  if (PeerState.sessionOpen.load()) {
    ClosePeerSession(false);  // the hang-up's end reports idle
  } else {
    ReportIdle();
    CallSetup.setupFlag = false;
  }
  callsetup_detail::EndSetupTimers();
  ShowNoticeLine(18);
}

void PeerConnectFailed() {
  // The polling for the answer stops here, on the thread that owns the timer items.
  if (TntForm1) TntForm1->timerItem(13)->SetEnabled(false);
  ClosePeerSession(true);
  ReportIdle();
  CallSetup.setupFlag = false;
  callsetup_detail::EndSetupTimers();
}
