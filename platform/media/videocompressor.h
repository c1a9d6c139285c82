#pragma once
// The video compressor that the sending side of a call drives with the classic sequential
// compressor calls: open by type and handler, the saved state, the format check, a sequence
// of frames and its end. Behind the "WMV3" label stands VP8 (libvpx):
// every frame decodes from the stream alone, given the label and the size; a key frame comes
// when a sequence starts or restarts and at least every `lKey` frames.
//
// Captured frames are I420 (12 bits per pixel). One thread at a time.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/media/videoformat.h"

namespace media {

inline constexpr int kVideoCompressorStateSize = 3000;
inline constexpr std::int32_t kVideoFrameLimit = 88000;

class VideoCompressor {
 public:
  // The compressor of `fccType` "vidc" and handler "wmv3" (either case); null for any other.
  static std::unique_ptr<VideoCompressor> Open(std::uint32_t fccType, std::uint32_t handler);
  ~VideoCompressor();
  VideoCompressor(const VideoCompressor&) = delete;
  VideoCompressor& operator=(const VideoCompressor&) = delete;

  // The size of the codec's saved state.
  static int StateSize() { return kVideoCompressorStateSize; }
  // Takes a saved state of StateSize() bytes. A state of all zeros, or one this codec did not
  // write, leaves the defaults; one it wrote ("QVP8", version 1) sets the bits per pixel and
  // the speed. False for a state of another size.
  bool SetState(const void* state, int size);
  // Whether `input` can be compressed; 0 and the compressed frames' format in `output`, or a
  // negative error (a format other than I420 or a size outside ValidVideoSize).
  int GetFormat(const BitmapInfoHeader& input, BitmapInfoHeader* output) const;

  // Starts a sequence in the formats of `vars`; false when the codec cannot open them.
  bool SeqCompressFrameStart(const CompVars& vars);
  // Compresses one captured frame. The frame's bytes (valid until the next call) and size,
  // and whether it is a key frame. A frame that came out larger than `limit` is not given
  // (null, with its size), and the next frame is a key frame, so that the stream never
  // refers to a frame nobody received. Null with size 0 when the codec made nothing.
  const std::uint8_t* SeqCompressFrame(const std::uint8_t* frame, std::int32_t limit, bool* key,
                                       std::int32_t* size);
  // The next frame is a key frame (a restarted sequence).
  void RestartSequence() { forceKey_ = true; }
  void SeqCompressFrameEnd();
  bool running() const { return context_ != nullptr; }

 private:
  VideoCompressor() = default;
  struct Context;
  std::unique_ptr<Context> context_;
  bool forceKey_ = true;
  int bitsPerPixel_ = 4;  // bits a second per pixel of the frame
  int speed_ = 8;
  std::vector<std::uint8_t> out_;
};

}  // namespace media
