#pragma once
// A speech packet from the peer (the whole packet, header included) to the receiver: only
// what its header promises and the packet holds.
struct PeerPacketRef;

void SpeechPacketReceived(const PeerPacketRef& p);
