// The call feature: its timer items, its places in the close, what it offers the others and
// its process-wide state.
#include "client/calls/callcomponents.h"
#include "client/calls/callsetup.h"
#include "client/calls/callsignal.h"
#include "client/calls/peerhandover.h"
#include "client/calls/peerkeyquestion.h"
#include "client/calls/peerkeystore.h"
#include "client/calls/peersession.h"
#include "client/calls/udpidentity.h"
#include "client/calls/udpregistration.h"
#include "client/roles/callcontrol.h"
#include "client/roles/udpregistrar.h"
#include "client/seam/features.h"
#include "client/seam/mainwindowparts.h"
#include "client/seam/timerpool.h"
#include "client/session/connection.h"
#include "platform/win/messages.h"

namespace {

CallSignalling calls;

// What the server session asks of the registration.
class SessionUdpRegistrar : public UdpRegistrar {
 public:
  void SetVideoPort(std::uint16_t port) override { Registration.videoPort = port; }
  void KeepAliveRefresh() override {
    if (NeedsShortRegistration()) SendUdpRegistration(false);
  }
  void Register() override { SendUdpRegistration(true); }
};

SessionUdpRegistrar sessionUdpRegistrar;

const FeatureInstaller kCalls("calls", [](FeatureHost& host) {
  // The UDP socket and the set-up timer come with each main window, once its timer items are
  // shown (MainWindowObject), and go with it.
  host.life.Add(LifeStep::PingWatchdog, [] { MakeCallComponents(MainWindowObject()); });
  // Item 3 (one shot): dials 200 ms after the strategy chose to.
  host.timers.Add(3, [](QObject*) {
    if (TQVTimerItem* item = TimerItem(3)) item->SetEnabled(false);
    DialCall();
  });
  host.timers.Add(13, [](QObject*) { ConnectFoundHost(); });
  // Item 5 (one shot): from the private to the public address, and the port search.
  host.timers.Add(5, [](QObject*) { Punch().Item5(); });
  // Item 16: keep-alive probes once the other party is found, then host or dial.
  host.timers.Add(16, [](QObject*) { Punch().Item16(); });
  host.life.Add(LifeStep::CloseRequestInCall, [] { PeerState.inCall = false; });
  host.life.Add(LifeStep::CloseRequestPortSearch, [] { StopPortSearch(); });
  host.life.Add(LifeStep::CloseRequestPeerSession, [] { ClosePeerSession(true); });
  host.life.Add(LifeStep::ClosePeerSession, [] {
    // The search thread sends on the UDP socket, which goes with the main window.
    StopPortSearch();
    ClosePeerSession(false);
  });
  // The hang-up started at the close has finished before the program's last resources go.
  host.life.Add(LifeStep::CloseMediaResources, [] { JoinHangUpThreads(); });
  host.AddReset([] {
    ResetCallSignalling();
    ResetPeerSession();
    CallSetup.Reset();
    // A test's own key store and question go with the rest.
    SetPeerKeys(nullptr);
    SetPeerKeyAsker(nullptr);
    Registration = UdpRegistrationState();
    DirectlyReachable = false;
    OwnPunchToken = {};
  });
  host.SetRole<CallControl>(&calls);
  host.SetRole<UdpRegistrar>(&sessionUdpRegistrar);
  // What the peer session's thread posts: the packets and the players' comings and goings.
  for (unsigned msg :
       {win::WM_PEER_PLAYERS, win::WM_PEER_CONNECT_FAILED, win::WM_PEER_CHAT, win::WM_PEER_AUDIO,
        win::WM_PEER_VIDEO, win::WM_PEER_CONTROL, win::WM_PEER_DATA})
    host.messages.Set(msg, [](win::AppMessage& m) { HandlePeerMessage(m); });
});

}  // namespace
