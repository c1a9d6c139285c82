// The sharing side of the two-process test: hosts the call's peer session with the client's
// own code, shares a synthetic 320 x 240 screen when asked (the question is answered yes),
// and prints each input event it plays, from whichever thread plays it:
//
//   screenpeer <own number> <peer number> [unasked]
//
// prints "port <n>" once it hosts, then "sharing 1" and "sharing 0" as sharing starts and
// ends, and "event <what>" lines, and serves until its standard
// input ends (at most 60 s). With "unasked" it first answers a request nobody made, as a
// hostile peer would: once the peer joins it sends "Ry" with its screen's size, its palette
// and a whole screen, then a key-frame command ('I').
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "client/calls/peerhandover.h"
#include "client/remote/remotedesktop.h"
#include "client/remote/screenencoder.h"
#include "tests/client/calls/helper/childsession.h"
#include "tests/client/calls/helper/parentwatch.h"
#include "tests/client/remote/helper/peerremoteport.h"

namespace {

// Prints what it plays (any thread).
class PrintingInjector : public media::InputInjector {
 public:
  bool Available() const override { return true; }
  bool KeyDown(std::uint8_t) override { return false; }

 protected:
  void PlayMotion(int x, int y) override { Print("move %d %d", x, y); }
  void PlayButton(int button, bool down) override { Print(down ? "down %d" : "up %d", button); }
  bool PlayKey(std::uint8_t vk, std::uint8_t, bool, bool down) override {
    Print(down ? "key %d down" : "key %d up", vk);
    return true;
  }

 private:
  template <class... A>
  void Print(const char* format, A... a) {
    std::lock_guard lock(mu_);
    std::printf("event ");
    std::printf(format, a...);
    std::printf("\n");
    std::fflush(stdout);
  }
  std::mutex mu_;
};

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  if (argc < 3) return 2;
  HandOverWindow receiver;
  auto source = std::make_shared<media::FakeScreenSource>(QSize(320, 240));
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) source->SetPixel(x, y, TestScreenPixel(x, y));
  PeerRemotePort port;
  RemoteDesktop desktop(port, source, std::make_shared<PrintingInjector>());
  PeerPacketTable& table = PeerPackets();
  table.SetCommand('R', [&](const PeerPacketRef& p) {
    const PeerPacketView v = ReadPeerPacket(p.data, p.size);
    const bool before = desktop.Sharing();
    desktop.CommandReceived(v.payload, v.n);
    if (desktop.Sharing() != before) {
      std::printf("sharing %d\n", desktop.Sharing() ? 1 : 0);
      std::fflush(stdout);
    }
  });
  const bool unasked = argc > 3 && std::strcmp(argv[3], "unasked") == 0;
  table.SetPlayersChanged([&] {
    PeerState.inCall = PeerPlayerCount() >= 2;
    if (!unasked || !PeerState.inCall) return;
    port.SendCommand(RemoteAcceptCommand(320, 240));
    port.SendCommand(RemotePaletteCommand(media::ScreenPalette::Get().Bytes()));
    ScreenEncoder encoder(*ScreenGeometry::Of(320, 240));
    source->Grab(encoder.Screen(), 320, 240);
    if (const std::optional<QByteArray> update = encoder.Encode(true)) port.SendScreen(*update);
    port.SendCommand(QByteArray("I"));
  });

  const int rc = HostChildSession(app, argv[1], argv[2], &receiver);
  desktop.CloseScreenServer();
  return rc;
}
