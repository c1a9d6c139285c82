#include "client/calls/callsetup.h"

#include <QTimer>

#include "client/calls/callcomponents.h"
#include "client/calls/callsignal.h"
#include "client/calls/peerkeystore.h"
#include "client/calls/peersession.h"
#include "client/calls/udpidentity.h"
#include "client/calls/udpregistration.h"
#include "client/l10n/language.h"
#include "client/seam/debuglog.h"
#include "client/seam/mainwindowparts.h"
#include "client/seam/timerpool.h"
#include "client/session/connection.h"
#include "client/session/session.h"
#include "client/store/systemini.h"
#include "client/ui/notices.h"
#include "platform/net/udpsocket.h"

CallSetupState CallSetup;

void CallSetupState::Reset() {
  *this = CallSetupState{};
}

namespace callsetup_detail {

// The set-up's own side of the session: the port the registration made known.
std::uint16_t LocalPort() {
  return Registration.videoPort != 0 ? Registration.videoPort : Registration.learntLocalPort;
}

PeerChannelSetup SetupForCall() {
  PeerChannelSetup s;
  s.ownName = QString::number(OwnUserNumber());
  s.expectedPeer = QString::number(CallSetup.currentPeer);
  s.secret = PeerCallSecret(OwnToken(), Registration.peerBlock.token);
  s.peerHosts = PeerHostsOf(Registration.peerBlock);
  if (PeerKeyStore* keys = PeerKeys()) {
    s.identity = keys->OwnIdentity(OwnUserNumber());
    s.peerKey = keys->KeptKey(OwnUserNumber(), CallSetup.currentPeer);
  }
  s.target = MainWindowObject();
  return s;
}

// Opens a session for a host or dial attempt; false when it cannot be made.
bool OpenSession() {
  StartCallSetupTimer(kHostDialMs);
  RecreateUdpSocket();
  PeerState.sessionOpen = true;
  return InitPeerSession(SetupForCall());
}

bool Tracing() {
  return SystemTuning().debug != 0;
}

// The set-up is over on this side: the timer back to its rest period, the search stopped.
void EndSetupTimers() {
  StopPortSearch();
  Punch().End();
  CallSetup.requestPending = false;
  QTimer* timer = CallSetupTimer();
  if (!timer) return;
  timer->stop();
  if (TQVTimerItem* item = TimerItem(16)) item->SetEnabled(false);
  timer->setInterval(kSetupTimerMs);
}

}  // namespace callsetup_detail

void RecreateUdpSocket() {
  // The search thread sends on this socket: it ends before the socket changes.
  StopPortSearch();
  net::UdpSocket* socket = CallUdpSocket();
  if (!socket) return;
  // Binding anew closes the old socket first, and its port is free when bind returns.
  socket->bind(0);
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
  // Told already why it did not connect.
  if (!CallSetup.exchangesSpent) ShowNoticeLine(18);
  CallSetup.exchangesSpent = false;
}

void PeerExchangesSpent() {
  if (CallSetup.exchangesSpent) return;
  CallSetup.exchangesSpent = true;
  DebugLog(QStringLiteral("The call could not be set up safely: its key exchanges were all "
                          "given out and none let the other party in (someone who holds the "
                          "call's tokens may be trying security codes)."));
  ShowNoticeLine(kExchangesSpentLine);
}

void PeerConnectFailed() {
  // The polling for the answer stops here, on the thread that owns the timer items.
  if (TQVTimerItem* item = TimerItem(13)) item->SetEnabled(false);
  ClosePeerSession(true);
  ReportIdle();
  CallSetup.setupFlag = false;
  callsetup_detail::EndSetupTimers();
}
