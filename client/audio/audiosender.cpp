/*
 * Captured speech goes out here: each block the wave input delivers is gated by the call's state
 * and the peer's queue, cut into chunks, filtered by the speech detector, and the kept chunks are
 * coded side by side into one packet. A block with three whole chunks, of which the detector keeps
 * the first and third, is sent as two frames: 2 × kSpeechFrameBytes bytes.
 */
#include "client/audio/audiosender.h"

#include <cstring>

#include "client/audio/audiotrace.h"
#include "client/audio/audiotransport.h"
#include "client/audio/callaudiowindow.h"
#include "client/seam/role.h"
#include "outside/audio/audio.h"

void AudioSender::ACMWaveIN1Data(const std::uint8_t* data, int size) {
  if (!data || size <= 0) return;
  if (!transport_->Ready() || !Role<CallAudioWindow>::Get().SendVoiceChecked()) return;
  const auto queued = transport_->QueuedHighPriority();
  // When the session cannot report its queue, the block is dropped without a trace line.
  if (!queued) return;
  if (*queued >= kSendQueueLimit) {
    AudioTrace(QStringLiteral("Playback buffer full, drop a frame of audio."));
    return;
  }
  char packet[kChunksPerBlock * kSpeechFrameBytes];
  int coded = 0;
  // Any bytes after the last whole chunk are ignored, and no more than 30 chunks are taken from
  // one block.
  const int chunks = std::min(kChunksPerBlock, size / kSpeechChunkBytes);
  for (int k = 0; k < chunks; ++k) {
    // The block's bytes need not be aligned for 16-bit reads.
    std::int16_t samples[kSpeechChunkSamples];
    std::memcpy(samples, data + k * kSpeechChunkBytes, sizeof samples);
    const bool keep = detector_.Keep(samples);
    // The indicator is set once per chunk, so it ends up showing the verdict on the block's last
    // chunk.
    Role<CallAudioWindow>::Get().ShowVoiceIndicator(keep);
    if (!keep) continue;
    Encode(data + k * kSpeechChunkBytes,
           reinterpret_cast<std::uint8_t*>(packet + coded * kSpeechFrameBytes));
    ++coded;
  }
  if (coded > 0) transport_->Send(packet, static_cast<std::int16_t>(coded * kSpeechFrameBytes));
}

AudioSender& TheAudioSender() {
  static AudioSender sender(PeerAudioTransport());
  return sender;
}
