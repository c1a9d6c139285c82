// The library's exports over bcg729 (ITU G.729 Annex A, 8 kbit/s: exactly 10 bytes per 80
// samples). Voice activity detection stays off in the encoder: the client decides itself which
// chunks are speech, and a frame is always the full 10 bytes.
#include <cstring>
#include <mutex>

#include "outside/audio/audio.h"

extern "C" {
#include <bcg729/decoder.h>
#include <bcg729/encoder.h>
}

namespace qvaudio {

namespace codec_detail {

std::mutex lock;
bcg729EncoderChannelContextStruct* encoder = nullptr;
bcg729DecoderChannelContextStruct* decoder = nullptr;

// Frees both at unload, so that leak checkers see a clean process.
struct Cleanup {
  ~Cleanup() {
    std::lock_guard l(lock);
    if (encoder) closeBcg729EncoderChannel(encoder);
    if (decoder) closeBcg729DecoderChannel(decoder);
    encoder = nullptr;
    decoder = nullptr;
  }
} cleanup;

bool readyEncoder() {
  if (!encoder) encoder = initBcg729EncoderChannel(0);
  return encoder != nullptr;
}

bool readyDecoder() {
  if (!decoder) decoder = initBcg729DecoderChannel();
  return decoder != nullptr;
}

}  // namespace codec_detail

}  // namespace qvaudio

using namespace qvaudio::codec_detail;

QVAUDIO_API std::int32_t InitDecoder() {
  std::lock_guard l(lock);
  if (decoder) closeBcg729DecoderChannel(decoder);
  decoder = nullptr;
  return readyDecoder() ? 0 : -1;
}

QVAUDIO_API std::int32_t InitEncoder() {
  std::lock_guard l(lock);
  if (encoder) closeBcg729EncoderChannel(encoder);
  encoder = nullptr;
  return readyEncoder() ? 0 : -1;
}

QVAUDIO_API std::int32_t Encode(const std::uint8_t* pcm, std::uint8_t* out) {
  if (!pcm || !out) return -1;
  // The bytes come from a byte buffer with no promise of alignment.
  std::int16_t samples[kSpeechChunkSamples];
  std::memcpy(samples, pcm, sizeof samples);
  std::uint8_t frame[kSpeechFrameBytes] = {};
  std::uint8_t length = 0;
  {
    std::lock_guard l(lock);
    if (!readyEncoder()) return -1;
    bcg729Encoder(encoder, samples, frame, &length);
  }
  if (length != kSpeechFrameBytes) return -1;
  std::memcpy(out, frame, kSpeechFrameBytes);
  return 0;
}

QVAUDIO_API std::int32_t Decode(const std::uint8_t* in, std::uint8_t* pcm) {
  if (!in || !pcm) return -1;
  std::uint8_t frame[kSpeechFrameBytes];
  std::memcpy(frame, in, sizeof frame);
  std::int16_t samples[kSpeechChunkSamples] = {};
  {
    std::lock_guard l(lock);
    if (!readyDecoder()) return -1;
    bcg729Decoder(decoder, frame, kSpeechFrameBytes, 0, 0, 0, samples);
  }
  std::memcpy(pcm, samples, sizeof samples);
  return 0;
}
