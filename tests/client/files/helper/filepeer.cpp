// The other client of the two-process file test: it hosts the call's peer session with the
// client's own code and receives files with the client's own transfer, the user scripted to
// take every offer into `folder` and to resume a partial copy.
//
//   filepeer <own number> <peer number> <folder>
//
// prints "port <n>" once it hosts, and serves until its standard input ends (at most 60 s).
#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "client/calls/peerhandover.h"
#include "client/calls/peerpacket.h"
#include "client/calls/peersession.h"
#include "client/files/filelink.h"
#include "tests/client/calls/helper/childsession.h"
#include "tests/client/files/filepair.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  if (argc < 4) return 2;
  HandOverWindow receiver;
  filepair::ScriptedUi ui;
  FileTransfer core(PeerFileLink(), ui);
  ui.core = &core;
  ui.folder = QString::fromLocal8Bit(argv[3]);
  ui.existing = [](bool canResume) { return canResume ? FileUi::Resume : FileUi::Overwrite; };

  PeerPacketTable& table = PeerPackets();
  table.Clear();
  const auto command = [&core](const PeerPacketRef& p) {
    const PeerPacketView v = ReadPeerPacket(p.data, p.size);
    core.CommandReceived(v.payload, static_cast<std::size_t>(v.n));
  };
  for (char letter : {'F', 'f', 'A'}) table.SetCommand(letter, command);
  table.SetData(kPeerDataFile, [&core](const PeerPacketRef& p) {
    const PeerPacketView v = ReadPeerPacket(p.data, p.size);
    core.ChunkReceived(v.payload, static_cast<std::size_t>(v.n));
  });
  table.SetPlayersChanged([&core] {
    PeerState.inCall = PeerPlayerCount() >= 2;
    if (!PeerState.inCall) core.CloseAll();
  });

  return HostChildSession(app, argv[1], argv[2], &receiver);
}
