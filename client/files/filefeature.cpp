// File transfer during a call as a feature: the commands 'F', 'f' and 'A' and the file's
// chunks from the call's peer, the pump at the end of timer item 10, the call window's send
// button and close, the windows freed once hidden, and the clean-up at the end of a call.
#include "client/calls/peerhandover.h"
#include "client/calls/peerpacket.h"
#include "client/callwindow/calltools.h"
#include "client/files/fileexistsform.h"
#include "client/files/filelink.h"
#include "client/files/fileprogresswindow.h"
#include "client/files/filetransfer.h"
#include "client/files/filewindows.h"
#include "client/seam/features.h"
#include "client/seam/ondemandwindows.h"
#include "client/video/callhooks.h"

namespace filefeature_cpp {

FileTransfer* transfer();

FileWindows& windows() {
  static FileWindows w(&transfer);
  return w;
}

FileTransfer* transfer() {
  static FileTransfer t(PeerFileLink(), windows());
  return &t;
}

class Tools : public FileTools {
 public:
  void OfferFile() override { transfer()->sender.Offer(); }
  void CloseTransferWindows() override { transfer()->CloseAll(); }
};

Tools tools;

void command(const PeerPacketRef& p) {
  const PeerPacketView v = ReadPeerPacket(p.data, p.size);
  if (v.type == PeerCommandPacketType && v.n > 0)
    transfer()->CommandReceived(v.payload, static_cast<std::size_t>(v.n));
}

void chunk(const PeerPacketRef& p) {
  const PeerPacketView v = ReadPeerPacket(p.data, p.size);
  if (v.type == PeerDataPacketType && v.kind == kPeerDataFile && v.n >= 0)
    transfer()->ChunkReceived(v.payload, static_cast<std::size_t>(v.n));
}

template <class Form>
void Free(QPointer<Form>& slot) {
  delete slot.data();
  slot = nullptr;
}

const FeatureInstaller kFiles("files", [](FeatureHost& host) {
  for (char letter : {'F', 'f', 'A'}) PeerPackets().SetCommand(letter, command);
  PeerPackets().SetData(kPeerDataFile, chunk);
  host.timers.Add(
      10, [](QObject*) { transfer()->sender.Pump(); }, Item10::FilePump);
  host.SetRole<FileTools>(&tools);
  // Both lists belong to the program, not to the host: added once, whatever reinstalls.
  static const bool added = [] {
    OnDemandForms().Add(&TntForm29);
    OnDemandForms().Add(&TntForm30);
    OnDemandForms().Add(&TntForm32);
    CallEdges().Add(CallEdge::Down, [] { transfer()->CloseAll(); });
    return true;
  }();
  (void)added;
  host.AddReset([] {
    transfer()->CloseAll();
    Free(TntForm29);
    Free(TntForm30);
    Free(TntForm32);
  });
});

}  // namespace filefeature_cpp

FileTransfer& TheFileTransfer() {
  return *filefeature_cpp::transfer();
}
