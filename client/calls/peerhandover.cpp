#include "client/calls/peerhandover.h"

#include "client/calls/callsetup.h"
#include "client/calls/peerpacket.h"
#include "client/calls/peersession.h"

PeerPacketTable& PeerPackets() {
  static PeerPacketTable table;
  return table;
}

void PeerPacketTable::SetAudio(Work work) {
  takes_[kAudioSlot] = static_cast<bool>(work);
  audio_ = std::move(work);
}

void PeerPacketTable::SetVideo(Work work) {
  takes_[kVideoSlot] = static_cast<bool>(work);
  video_ = std::move(work);
}

void PeerPacketTable::SetCommand(char letter, Work work) {
  takes_[CommandSlot(letter)] = static_cast<bool>(work);
  commands_[letter] = std::move(work);
}

void PeerPacketTable::SetData(char kind, Work work) {
  takes_[DataSlot(kind)] = static_cast<bool>(work);
  data_[kind] = std::move(work);
}

void PeerPacketTable::Clear() {
  audio_ = nullptr;
  video_ = nullptr;
  commands_.clear();
  data_.clear();
  players_ = nullptr;
  for (auto& t : takes_) t = false;
}

bool PeerPacketTable::RunCommand(char letter, const PeerPacketRef& p) const {
  const auto it = commands_.find(letter);
  return it != commands_.end() && Run(it->second, p);
}

bool PeerPacketTable::RunData(char kind, const PeerPacketRef& p) const {
  const auto it = data_.find(kind);
  return it != data_.end() && Run(it->second, p);
}

bool IsPeerMessage(unsigned msg) {
  switch (msg) {
    case win::WM_PEER_PLAYERS:
    case win::WM_PEER_CONNECT_FAILED:
    case win::WM_PEER_CHAT:
    case win::WM_PEER_AUDIO:
    case win::WM_PEER_VIDEO:
    case win::WM_PEER_CONTROL:
    case win::WM_PEER_DATA:
      return true;
    default:
      return false;
  }
}

namespace peerhandover_detail {

// The work on one packet, with its player's context held meanwhile.
void Work(unsigned msg, const ReceivedPeerPacket& packet, std::uint32_t sender) {
  const PeerPacketRef ref{sender, packet.data, packet.size};
  const PeerPacketView v = ReadPeerPacket(packet.data, packet.size);
  const PeerPacketTable& table = PeerPackets();
  switch (msg) {
    case win::WM_PEER_AUDIO:
      table.RunAudio(ref);
      break;
    case win::WM_PEER_VIDEO:
      table.RunVideo(ref);
      break;
    case win::WM_PEER_CONTROL:
      if (v.n > 0) table.RunCommand(v.payload[0], ref);
      break;
    case win::WM_PEER_DATA:
      table.RunData(v.kind, ref);
      break;
    default:
      break;  // WM_PEER_CHAT: no sender makes one; it is only given back
  }
}

}  // namespace peerhandover_detail

bool HandlePeerMessage(win::AppMessage& m) {
  if (!IsPeerMessage(m.msg())) return false;
  auto* post = dynamic_cast<PeerPost*>(&m);
  if (!post) return true;
  const auto channel = CurrentPeerChannel();
  const bool present = channel && channel->Generation() == post->generation();
  switch (m.msg()) {
    case win::WM_PEER_PLAYERS:
      // With no session left the count has fallen to 0, and the call must hear of it; while
      // a newer session runs, the old one's news is stale.
      if (present || !channel) PeerPackets().RunPlayersChanged();
      return true;
    case win::WM_PEER_CONNECT_FAILED:
      if (present && m.wParam() == PeerChannel::kExchangesSpent)
        PeerExchangesSpent();
      else if (present)
        PeerConnectFailed();
      return true;
    default:
      break;
  }
  // The packet gives its buffer back when it is freed, whatever happens below.
  const std::unique_ptr<ReceivedPeerPacket> packet = post->takePacket();
  if (!packet || !present) return true;
  const auto sender = static_cast<std::uint32_t>(m.wParam());
  PeerPlayerContext* context = channel->Contexts().Acquire(sender);
  if (!context) return true;
  struct Release {
    PeerChannel& c;
    PeerPlayerContext* ctx;
    ~Release() { c.Contexts().Release(ctx); }
  } release{*channel, context};
  peerhandover_detail::Work(m.msg(), *packet, sender);
  return true;
}
