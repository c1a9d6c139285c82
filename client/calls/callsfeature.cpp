// The call feature: its timer items, its places in the close, what it offers the others and
// its process-wide state.
#include "client/app/features.h"
#include "client/calls/callcontrol.h"
#include "client/calls/callsetup.h"
#include "client/calls/peerhandover.h"
#include "client/calls/peersession.h"
#include "client/mainwindow/mainwindow.h"

namespace {

class Calls : public CallControl {
 public:
  int PeerPlayerCount() override { return ::PeerPlayerCount(); }
  void ClearCallSetupFlag() override { CallSetup.setupFlag = false; }
};

Calls calls;

const FeatureInstaller kCalls("calls", [](FeatureHost& host) {
  // Item 3 (one shot): dials 200 ms after the strategy chose to.
  host.timers.Add(3, [](QObject*) {
    if (TntForm1) TntForm1->timerItem(3)->SetEnabled(false);
    DialCall();
  });
  host.timers.Add(13, [](QObject*) { ConnectFoundHost(); });
  host.life.Add(LifeStep::CloseRequestInCall, [] { PeerState.inCall = false; });
  host.life.Add(LifeStep::CloseRequestPortSearch, [] { CallSetup.portSearchStop = true; });
  host.life.Add(LifeStep::CloseRequestPeerSession, [] { ClosePeerSession(true); });
  host.life.Add(LifeStep::ClosePeerSession, [] { ClosePeerSession(false); });
  // The hang-up started at the close has finished before the program's last resources go.
  host.life.Add(LifeStep::CloseMediaResources, [] { JoinHangUpThreads(); });
  host.AddReset([] {
    ResetPeerSession();
    CallSetup.Reset();
  });
  host.SetRole<CallControl>(&calls);
});

}  // namespace
