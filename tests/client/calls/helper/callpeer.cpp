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
#include "tests/client/calls/helper/childsession.h"
#include "tests/client/calls/helper/parentwatch.h"

namespace {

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
  HandOverWindow receiver;
  PeerPacketTable& table = PeerPackets();
  table.SetAudio(Echo);
  table.SetVideo(Echo);
  for (char letter : {'I', 'R', 'F', 'f', 'A'}) table.SetCommand(letter, Echo);
  table.SetData(kPeerDataScreen, Echo);
  table.SetData(kPeerDataFile, Echo);
  table.SetPlayersChanged([] { PeerState.inCall = PeerPlayerCount() >= 2; });

  return HostAndServe(app, argv, &receiver);
}
