/*
 * Only a packet that the reader marks Post and whose type is the audio type reaches the receiver.
 * Any other packet is dropped.
 */
#include "client/audio/speechpacket.h"

#include "client/audio/audioreceiver.h"
#include "client/calls/peerhandover.h"
#include "client/calls/peerpacket.h"

void SpeechPacketReceived(const PeerPacketRef& p) {
  const PeerPacketView v = ReadPeerPacket(p.data, p.size);
  if (v.verdict != PeerPacketVerdict::Post || v.type != PeerAudioPacketType) return;
  TheAudioReceiver().PeerAudioReceived(v.payload, v.n);
}
