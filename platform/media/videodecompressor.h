#pragma once
// Decodes the frames the video compressor makes into pictures. Opened with what the player
// knows of a stream, its label and its size; a frame of another size, or one that does not
// decode, is refused and the decoder waits for the next key frame. A key frame's size is read
// from its header and checked before anything is decoded, so a frame that declares a huge
// picture costs nothing. One thread at a time.
#include <QImage>
#include <cstdint>
#include <memory>

namespace media {

class VideoDecompressor {
 public:
  // Null for a label other than "WMV3"/"wmv3", or a size outside ValidVideoSize.
  static std::unique_ptr<VideoDecompressor> Open(std::uint32_t fourcc, int width, int height);
  ~VideoDecompressor();
  VideoDecompressor(const VideoDecompressor&) = delete;
  VideoDecompressor& operator=(const VideoDecompressor&) = delete;

  enum class Result { Picture, Refused, WaitingForKey };
  // Decodes one frame; with Picture, `picture` holds it (RGB32, the stream's size).
  Result Decode(const std::uint8_t* data, int size, QImage* picture);
  // The last decoded frame's luma plane (width x height bytes), for the tests and the
  // benchmark that compare it with what was sent.
  const std::uint8_t* LumaPlane(int* stride) const;
  // Decodes without making a picture (Picture then leaves `picture` alone).
  void SetConvert(bool convert) { convert_ = convert; }
  std::uint64_t FramesDecoded() const { return decoded_; }
  // Frames handed to the codec, decoded or not.
  std::uint64_t FramesTried() const { return tried_; }
  // The picture size a key frame's header declares; false for what is no key frame header.
  static bool KeyFrameSize(const std::uint8_t* data, int size, int* width, int* height);
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  VideoDecompressor() = default;
  struct Context;
  std::unique_ptr<Context> context_;
  int width_ = 0;
  int height_ = 0;
  bool waitForKey_ = true;
  bool convert_ = true;
  std::uint64_t decoded_ = 0;
  std::uint64_t tried_ = 0;
};

}  // namespace media
