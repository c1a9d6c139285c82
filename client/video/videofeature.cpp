// The video of a call as a feature: the shared frame buffer and the encoder's state at their
// places in the initialisation, the capture, encoder and player at theirs in the close, the
// video packets and the players' comings and goings, timer item 4, the call's statistics, the
// graph notifications and the local video's menu.
#include <QFile>
#include <QWidget>

#include "client/calls/peerhandover.h"
#include "client/calls/peersession.h"
#include "client/roles/callmediaoptions.h"
#include "client/roles/callstatistics.h"
#include "client/roles/fullscreenvideo.h"
#include "client/roles/graphevents.h"
#include "client/seam/features.h"
#include "client/seam/mainwindowparts.h"
#include "client/store/appstate.h"
#include "client/video/callmedia.h"
#include "client/video/mediadevicelist.h"
#include "client/video/videomenu.h"
#include "client/video/videopanels.h"
#include "client/video/videoreceiver.h"
#include "client/video/videosender.h"
#include "outside/cap/cap.h"

namespace videofeature_cpp {

class Statistics : public CallStatistics {
 public:
  void ShowLastSecond() override {
    VideoStatistics s;
    {
      std::lock_guard lock(Video.statsLock);
      s = Video.stats;
      Video.stats = VideoStatistics{};
    }
    Role<CallVideoWindow>::Get().ShowStatistics(QStringLiteral("%1 bps %2 fps / %3 bps %4 fps")
                                                    .arg(s.bytesSent * 8)
                                                    .arg(s.framesSent)
                                                    .arg(s.bytesReceived * 8)
                                                    .arg(s.framesReceived));
  }
};

class Graphs : public GraphEvents {
 public:
  void qvHandleGraphEvent() override { ::qvHandleGraphEvent(); }
  void qvPlayHandleGraphEvent() override { videoPlayer().HandleGraphEvent(); }
};

class Menu : public VideoMenu {
 public:
  void N1Click() override { Role<FullScreenVideo>::Get().ToggleLocalFullScreen(); }
  void N2Click() override { ShowCaptureProperties(qobject_cast<QWidget*>(MainWindowObject())); }
  void N39Click() override {
    if (!Video.captureOpen && Video.vDevice != -1) OpenVideoCapture();
  }
  void N40Click() override {
    if (Video.captureOpen) CloseVideoCapture();
  }
};

// The call's size and devices of an account that is left.
class AccountMedia : public CallMediaOptions {
 public:
  void RestoreDefaults() override {
    Video.senderMode = VideoSize320x240;
    Video.vDevice = Video.aInDevice = Video.aOutDevice = 0;
  }
};

Statistics statistics;
Graphs graphs;
Menu menu;
AccountMedia accountMedia;

void repaintRemoteVideo() {
  if (Quitting || PeerPlayerCount() <= 0) return;
  if (QWidget* panel = Role<CallVideoWindow>::Get().RemoteVideo()) panel->update();
  if (QWidget* w = TheVideoReceiver().VideoWindow()) w->update();
}

const FeatureInstaller kVideo("video", [](FeatureHost& host) {
  host.life.Add(LifeStep::EncoderState, [] {
    QFile state(QStringLiteral(":/state"));
    if (state.open(QIODevice::ReadOnly)) VideoEncoder::SetCodecState(state.readAll());
  });
  host.life.Add(LifeStep::VideoBuffer, [] {
    // The devices are counted when a call or the device check first needs them, not here:
    // counting loads the capture library and asks the sound server.
    Video.captureWidth = 320;
    Video.captureHeight = 240;
    TheVideoReceiver().CreateBuffer();
  });
  host.life.Add(LifeStep::CloseVideoCapture, [] {
    if (Video.captureOpen) CloseVideoCapture();
  });
  host.life.Add(LifeStep::CloseVideoCompressor, [] {
    if (Video.compressorOpen) CloseVideoCompressor();
  });
  host.life.Add(LifeStep::ClosePlayer, [] { TheVideoReceiver().ClosePlayer(); });
  host.life.Add(LifeStep::CloseMediaResources, [] { TheVideoReceiver().FreeBuffer(); });
  host.timers.Add(4, [](QObject*) { repaintRemoteVideo(); });
  host.messages.Set(win::WM_END_CALL_MEDIA, [](win::AppMessage&) { EndCallMedia(); });
  PeerPackets().SetVideo([](const PeerPacketRef& p) { TheVideoReceiver().PeerVideoReceived(p); });
  PeerPackets().SetPlayersChanged([] { PeerPlayersChanged(); });
  host.SetRole<CallStatistics>(&statistics);
  host.SetRole<GraphEvents>(&graphs);
  host.SetRole<VideoMenu>(&menu);
  host.SetRole<CallVideoWindow>(&TheVideoPanels());
  host.SetRole<CallMediaOptions>(&accountMedia);
  host.AddReset([] {
    if (Video.captureOpen) CloseVideoCapture();
    if (Video.compressorOpen) CloseVideoCompressor();
    TheVideoReceiver().ClosePlayer();
    TheVideoReceiver().FreeBuffer();
    Video.Reset();
    ResetCallMedia();
    TheVideoPanels().Forget();
  });
});

}  // namespace videofeature_cpp
