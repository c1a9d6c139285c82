#pragma once
// The encoder of the sending side: the video compressor opened for the capture's format, its
// saved state handed over first, and one frame at a time. The capture thread encodes, the
// main thread opens and closes (never both at once: the capture's busy flag keeps them apart).
#include <QByteArray>
#include <cstdint>
#include <memory>

#include "platform/media/videocompressor.h"

class VideoEncoder {
 public:
  virtual ~VideoEncoder() = default;
  // Opens the compressor `codecFourCC` for captured frames of that size and format; false
  // when it cannot take them (it then stays closed).
  virtual bool OpenVideoEncoder(bool configure, int width, int height, std::uint32_t captureFourCC,
                                std::int32_t sampleSize, std::int16_t bitCount,
                                std::uint32_t codecFourCC);
  // Compresses one frame; a skip counter of 0 restarts the sequence first. The size (0 when
  // nothing came out), with the bytes in `data` (null when withheld) and whether it is a key.
  virtual std::int32_t EncodeVideoFrame(int skipCounter, const std::uint8_t* frame,
                                        const std::uint8_t** data, bool* isKey);
  virtual void CloseVideoEncoder();
  bool IsOpen() const { return compressor_ != nullptr; }

  // The saved state handed to the codec before each sequence (3000 bytes).
  static void SetCodecState(QByteArray state);

 private:
  std::unique_ptr<media::VideoCompressor> compressor_;
};
