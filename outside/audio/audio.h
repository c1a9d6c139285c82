#pragma once
// The speech codec library (libqvaudio.so): one chunk of 10 ms of speech, 80 samples of 8 kHz
// 16-bit mono PCM (160 bytes, little-endian), to one frame of 10 bytes and back. The client
// links it at load time.
//
// There is one encoder and one decoder for the whole process, kept from frame to frame: the
// frames of a call need not follow each other in time (silence is not sent, packets may be
// dropped), and the decoder picks the speech up again within a few frames after a gap.
// Callable from any thread; the calls are serialised inside.
#include <cstdint>

#if defined(TOLBRIN_AUDIO_BUILD)
#define QVAUDIO_API extern "C" __attribute__((visibility("default")))
#else
#define QVAUDIO_API extern "C"
#endif

inline constexpr int kSpeechChunkBytes = 160;  // PCM bytes of one frame
inline constexpr int kSpeechChunkSamples = 80;
inline constexpr int kSpeechFrameBytes = 10;  // coded bytes of one frame

// Make the decoder and the encoder ready; 0 when they are. A second call starts that side
// afresh. Encode and Decode make their side ready themselves when no call came first.
QVAUDIO_API std::int32_t InitDecoder();
QVAUDIO_API std::int32_t InitEncoder();
// Codes the 160 bytes at `pcm` into the 10 bytes at `out`; 0 when done.
QVAUDIO_API std::int32_t Encode(const std::uint8_t* pcm, std::uint8_t* out);
// Decodes the 10 bytes at `in` into 160 bytes of PCM at `pcm`; 0 when done.
QVAUDIO_API std::int32_t Decode(const std::uint8_t* in, std::uint8_t* pcm);
