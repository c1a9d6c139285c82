#include "client/files/filelink.h"

#include "client/calls/peerpacket.h"
#include "client/calls/peersession.h"
#include "client/video/videostate.h"

namespace filelink_cpp {

class SessionLink : public FileLink {
 public:
  bool SendCommand(const QByteArray& command) override {
    return SendPeerCommand(command.constData(), static_cast<std::int32_t>(command.size()));
  }
  bool SendChunk(const char* data, int n) override { return SendPeerData(kPeerDataFile, data, n); }
  std::optional<std::size_t> QueuedBytes() override {
    if (!CurrentPeerChannel()) return std::nullopt;
    return PeerSendQueueBytes(peer::Priority::Normal);
  }
  int Players() override { return PeerPlayerCount(); }
  bool InCall() override { return PeerState.inCall.load(); }
  void SetSending(bool sending) override { Video.fileSending = sending; }
};

}  // namespace filelink_cpp

FileLink& PeerFileLink() {
  static filelink_cpp::SessionLink link;
  return link;
}
