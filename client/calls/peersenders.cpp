// The four senders of the call's packets. Any thread: each takes a snapshot of the present
// session, so a hang-up on another thread never frees the session under a send.
#include "client/calls/peerpacket.h"
#include "client/calls/peersession.h"

namespace peersenders_detail {

bool Send(const std::shared_ptr<PeerChannel>& c, const QByteArray& packet,
          peer::Priority priority) {
  if (packet.isEmpty()) return false;
  return c->Session().SendTo(c->RemotePlayerId(), packet.constData(),
                             static_cast<std::size_t>(packet.size()), priority) >= 0;
}

// A call can carry a packet: the session has both players.
std::shared_ptr<PeerChannel> TwoPlayers() {
  auto c = CurrentPeerChannel();
  return c && c->PlayerCount() >= 2 ? c : nullptr;
}

}  // namespace peersenders_detail

using peersenders_detail::Send;
using peersenders_detail::TwoPlayers;

bool SendPeerAudio(const char* frames, std::int16_t n) {
  const auto c = TwoPlayers();
  return c && Send(c, BuildPeerAudioPacket(frames, n), peer::Priority::High);
}

bool SendPeerVideo(bool notKeyFrame, const char* frame, std::int32_t n, int sizeMode) {
  if (!PeerState.inCall.load()) return false;
  const auto c = TwoPlayers();
  return c && Send(c, BuildPeerVideoPacket(PeerVideoMode(sizeMode, notKeyFrame), frame, n),
                   peer::Priority::Normal);
}

bool SendPeerCommand(const char* command, std::int32_t n) {
  const auto c = TwoPlayers();
  return c && Send(c, BuildPeerCommandPacket(command, n), peer::Priority::High);
}

bool SendPeerData(char kind, const char* data, std::int32_t n) {
  if (!PeerState.inCall.load()) return false;
  const auto c = TwoPlayers();
  return c && Send(c, BuildPeerDataPacket(kind, data, n), peer::Priority::Normal);
}
