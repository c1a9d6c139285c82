/*
 * The program's transport reads the peer session's shared state: it is ready only in a call that
 * has a current peer channel, and it reports a queue size only while that channel exists.
 */
#include "client/audio/audiotransport.h"

#include "client/calls/peersession.h"

namespace audiotransport_cpp {

class Peer final : public AudioTransport {
 public:
  bool Ready() override { return PeerState.inCall.load() && CurrentPeerChannel() != nullptr; }
  std::optional<std::size_t> QueuedHighPriority() override {
    if (!CurrentPeerChannel()) return std::nullopt;
    return PeerSendQueueBytes(peer::Priority::High);
  }
  bool Send(const char* frames, std::int16_t n) override { return SendPeerAudio(frames, n); }
};

}  // namespace audiotransport_cpp

AudioTransport& PeerAudioTransport() {
  static audiotransport_cpp::Peer peer;
  return peer;
}
