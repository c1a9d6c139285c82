// The remote desktop as a feature: the call window's remote-control button, the screen
// commands, updates and key-frame command of the peer, the capture tick (timer item 2),
// Alt+9 and the viewer's keys through the program's key handling, the call's start and end,
// and the viewer among the windows made on demand and closed with the account.
#include "client/calls/peerhandover.h"
#include "client/calls/peerpacket.h"
#include "client/callwindow/calltools.h"
#include "client/remote/remotedesktopwindows.h"
#include "client/remote/remoteviewer.h"
#include "client/roles/screensharing.h"
#include "client/seam/features.h"
#include "client/seam/ondemandwindows.h"
#include "client/seam/resetwork.h"
#include "client/video/callhooks.h"
#include "client/video/videostate.h"

namespace remotefeature_cpp {

class Tool : public RemoteControlTool {
 public:
  void RemoteControl() override { TheRemoteDesktop().RemoteControl(); }
};

class Sharing : public ScreenSharing {
 public:
  void StopByHotKey() override { TheRemoteDesktop().StopByHotKey(); }
  bool HotKeyHeld() override {
    RemoteDesktop* d = MadeRemoteDesktop();
    return d && d->HotKeyHeld();
  }
  bool TakesKeysOf(const QObject* receiver) const override { return IsRemoteViewerInput(receiver); }
};

Tool tool;
Sharing sharing;

// A command packet's body.
void command(const PeerPacketRef& p, void (*work)(const char*, std::int32_t)) {
  const PeerPacketView v = ReadPeerPacket(p.data, p.size);
  if (v.verdict == PeerPacketVerdict::Post || v.verdict == PeerPacketVerdict::RemoteMouse)
    work(v.payload, v.n);
}

const FeatureInstaller kRemote("remote", [](FeatureHost& host) {
  host.SetRole<RemoteControlTool>(&tool);
  host.SetRole<ScreenSharing>(&sharing);
  host.timers.Add(2, [](QObject*) {
    if (RemoteDesktop* d = MadeRemoteDesktop()) d->CaptureTick();
  });
  PeerPackets().SetCommand('R', [](const PeerPacketRef& p) {
    command(p,
            [](const char* body, std::int32_t n) { TheRemoteDesktop().CommandReceived(body, n); });
  });
  // The peer asks for a key frame: the video sender's next frame is one.
  PeerPackets().SetCommand('I', [](const PeerPacketRef& p) {
    command(p, [](const char*, std::int32_t n) {
      if (n == 1) Video.skipCounter = 0;
    });
  });
  PeerPackets().SetData(kPeerDataScreen, [](const PeerPacketRef& p) {
    const PeerPacketView v = ReadPeerPacket(p.data, p.size);
    if (v.verdict == PeerPacketVerdict::Post)
      TheRemoteDesktop().ScreenReceived(v.payload, static_cast<std::size_t>(v.n));
  });
  // Both lists belong to the program, not to the host: added once, whatever reinstalls.
  static const bool added = [] {
    OnDemandForms().Add(&TntForm35);
    CallEdges().Add(CallEdge::Up, [] { TheRemoteDesktop().CallUp(); });
    CallEdges().Add(CallEdge::Down, [] { TheRemoteDesktop().CallDown(); });
    ResetWork().Add(ResetStep::CloseWindows, [] {
      if (TntForm35) TntForm35->close();
    });
    return true;
  }();
  (void)added;
  host.AddReset([] {
    FreeRemoteDesktop();
    delete TntForm35.data();
  });
});

}  // namespace remotefeature_cpp
