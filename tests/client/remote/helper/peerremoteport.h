#pragma once
// A remote desktop's outside world over the call's real peer session, for the two-process
// test: the client's own senders and queue count, a question always answered yes, and the
// viewer's last picture kept.
#include "client/calls/peerpacket.h"
#include "client/calls/peersession.h"
#include "client/remote/remotedesktopport.h"

class PeerRemotePort : public RemoteDesktopPort {
 public:
  bool InCall() override { return PeerState.inCall.load(); }
  int Players() override { return PeerPlayerCount(); }
  bool SendCommand(const QByteArray& body) override {
    return SendPeerCommand(body.constData(), static_cast<std::int32_t>(body.size()));
  }
  bool SendScreen(const QByteArray& update) override {
    return SendPeerData(kPeerDataScreen, update.constData(),
                        static_cast<std::int32_t>(update.size()));
  }
  std::optional<std::size_t> QueuedBytes() override {
    if (!CurrentPeerChannel()) return std::nullopt;
    return PeerSendQueueBytes(peer::Priority::Normal);
  }
  bool AskToShare() override { return true; }
  void CloseQuestion() override {}
  void Notice(int) override {}
  void EnableButton(bool) override {}
  void ShowSharingMark(bool) override {}
  void OpenViewer(int, int) override { ++viewersOpened; }
  void ShowScreen(const QImage& image) override { shown = image.copy(); }
  void CloseViewer() override {}
  std::optional<QPoint> ViewerPointer() override { return std::nullopt; }
  void Trace(const QString&, bool) override {}

  QImage shown;
  int viewersOpened = 0;
};

// The test screen both processes know: a pattern of every index.
inline std::uint8_t TestScreenPixel(int x, int y) {
  return static_cast<std::uint8_t>((x * 3 + y * 7) % 256);
}
