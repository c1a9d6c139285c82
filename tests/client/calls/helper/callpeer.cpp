// The other client of a call, for the two-process test: it hosts the call's peer session with
// the client's own code and sends every packet it receives back with the client's senders.
//
//   callpeer <own number> <peer number>
//
// prints "port <n>" once it hosts, and serves until its standard input ends (at most 60 s).
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "client/calls/peerhandover.h"
#include "client/calls/peerpacket.h"
#include "client/calls/peersession.h"
#include "tests/client/calls/helper/parentwatch.h"

namespace {

class Receiver : public QObject {
 protected:
  bool event(QEvent* e) override {
    if (!win::AppMessage::isAppMessage(e)) return QObject::event(e);
    HandlePeerMessage(*static_cast<win::AppMessage*>(e));
    return true;
  }
};

void Echo(const PeerPacketRef& p) {
  const PeerPacketView v = ReadPeerPacket(p.data, p.size);
  switch (v.type) {
    case PeerAudioPacketType:
      SendPeerAudio(v.payload, static_cast<std::int16_t>(v.n));
      break;
    case PeerVideoPacketType:
      SendPeerVideo(v.mode & 1, v.payload, v.n, v.mode >> 1);
      break;
    case PeerCommandPacketType:
      SendPeerCommand(v.payload, v.n);
      break;
    case PeerDataPacketType:
      SendPeerData(v.kind, v.payload, v.n);
      break;
    default:
      break;
  }
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  if (argc < 3) return 2;
  Receiver receiver;
  PeerPacketTable& table = PeerPackets();
  table.SetAudio(Echo);
  table.SetVideo(Echo);
  for (char letter : {'I', 'R', 'F', 'f', 'A'}) table.SetCommand(letter, Echo);
  table.SetData(kPeerDataScreen, Echo);
  table.SetData(kPeerDataFile, Echo);
  table.SetPlayersChanged([] { PeerState.inCall = PeerPlayerCount() >= 2; });

  PeerChannelSetup setup;
  setup.ownName = QString::fromLocal8Bit(argv[1]);
  setup.expectedPeer = QString::fromLocal8Bit(argv[2]);
  setup.secret = PeerCallSecret(*PunchToken::parse("\x01\x02\x03\x04", 4),
                                *PunchToken::parse("\x09\x08\x07\x06", 4));
  setup.target = &receiver;
  PeerState.sessionOpen = true;
  if (!InitPeerSession(setup) || HostPeerSession(0) != peer::kOk) return 1;
  std::printf("port %u\n", CurrentPeerChannel()->Session().LocalPort());
  std::fflush(stdout);

  const int rc = RunUntilTheParentLetsGo(app);
  ClosePeerSession(true);
  return rc;
}
