#pragma once
// A call's peer channel folded onto itself, for one process that plays both sides: each
// packet the sender sends is built as the wire carries it and handed to the receiving side's
// speech packet handler. Shared by the loopback test and the speech path benchmark.
#include "client/audio/audiotransport.h"
#include "client/audio/speechpacket.h"
#include "client/calls/peerhandover.h"
#include "client/calls/peerpacket.h"

namespace looptransport {

struct Loop : AudioTransport {
  int packets = 0;
  bool Ready() override { return true; }
  std::optional<std::size_t> QueuedHighPriority() override { return 0; }
  bool Send(const char* frames, std::int16_t n) override {
    const QByteArray p = BuildPeerAudioPacket(frames, n);
    SpeechPacketReceived({2, p.constData(), static_cast<std::size_t>(p.size())});
    ++packets;
    return true;
  }
};

}  // namespace looptransport
