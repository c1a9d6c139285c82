#include "platform/media/videodecompressor.h"

#include "platform/media/videoformat.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

namespace media {

struct VideoDecompressor::Context {
  AVCodecContext* codec = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* scale = nullptr;
  ~Context() {
    sws_freeContext(scale);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
  }
};

std::unique_ptr<VideoDecompressor> VideoDecompressor::Open(std::uint32_t fourcc, int width,
                                                           int height) {
  if ((fourcc != kFourccWMV3 && fourcc != FourCC('w', 'm', 'v', '3')) ||
      !ValidVideoSize(width, height))
    return nullptr;
  // Frames from the network that do not decode are expected; the codec need not say so.
  av_log_set_level(AV_LOG_QUIET);
  const AVCodec* vp8 = avcodec_find_decoder(AV_CODEC_ID_VP8);
  if (!vp8) return nullptr;
  auto c = std::make_unique<Context>();
  c->codec = avcodec_alloc_context3(vp8);
  c->frame = av_frame_alloc();
  c->packet = av_packet_alloc();
  if (!c->codec || !c->frame || !c->packet) return nullptr;
  c->codec->thread_count = 1;
  // The codec's own bound as well: no picture much larger than the stream's (its buffers
  // are padded beyond the picture itself).
  c->codec->max_pixels = static_cast<std::int64_t>(width + 128) * (height + 128);
  if (avcodec_open2(c->codec, vp8, nullptr) < 0) return nullptr;
  std::unique_ptr<VideoDecompressor> d(new VideoDecompressor());
  d->context_ = std::move(c);
  d->width_ = width;
  d->height_ = height;
  return d;
}

VideoDecompressor::~VideoDecompressor() = default;

bool VideoDecompressor::KeyFrameSize(const std::uint8_t* data, int size, int* width, int* height) {
  // A VP8 key frame: a 3-byte tag (bit 0 clear), the start code 9D 01 2A, then the width and
  // the height, 14 bits each with 2 bits of scaling above them.
  if (!data || size < 10 || (data[0] & 1) != 0) return false;
  if (data[3] != 0x9D || data[4] != 0x01 || data[5] != 0x2A) return false;
  *width = (data[6] | (data[7] << 8)) & 0x3FFF;
  *height = (data[8] | (data[9] << 8)) & 0x3FFF;
  return true;
}

VideoDecompressor::Result VideoDecompressor::Decode(const std::uint8_t* data, int size,
                                                    QImage* picture) {
  if (!data || size <= 0) return Result::Refused;
  // A VP8 frame with bit 0 of its first byte clear is a key frame.
  const bool key = (data[0] & 1) == 0;
  if (waitForKey_ && !key) return Result::WaitingForKey;
  int declaredWidth = 0, declaredHeight = 0;
  if (key && (!KeyFrameSize(data, size, &declaredWidth, &declaredHeight) ||
              declaredWidth != width_ || declaredHeight != height_)) {
    waitForKey_ = true;
    return Result::Refused;
  }
  Context& c = *context_;
  ++tried_;
  c.packet->data = const_cast<std::uint8_t*>(data);
  c.packet->size = size;
  const int sent = avcodec_send_packet(c.codec, c.packet);
  c.packet->data = nullptr;
  c.packet->size = 0;
  bool got = false;
  if (sent >= 0) got = avcodec_receive_frame(c.codec, c.frame) == 0;
  if (!got || c.frame->width != width_ || c.frame->height != height_ ||
      c.frame->format != AV_PIX_FMT_YUV420P) {
    // What follows would refer to a frame we do not have.
    waitForKey_ = true;
    return Result::Refused;
  }
  waitForKey_ = false;
  ++decoded_;
  if (!convert_ || !picture) return Result::Picture;
  c.scale = sws_getCachedContext(c.scale, width_, height_, AV_PIX_FMT_YUV420P, width_, height_,
                                 AV_PIX_FMT_RGB32, SWS_POINT, nullptr, nullptr, nullptr);
  if (!c.scale) return Result::Refused;
  if (picture->width() != width_ || picture->height() != height_ ||
      picture->format() != QImage::Format_RGB32)
    *picture = QImage(width_, height_, QImage::Format_RGB32);
  std::uint8_t* dst[4] = {picture->bits(), nullptr, nullptr, nullptr};
  int dstStride[4] = {static_cast<int>(picture->bytesPerLine()), 0, 0, 0};
  sws_scale(c.scale, c.frame->data, c.frame->linesize, 0, height_, dst, dstStride);
  return Result::Picture;
}

const std::uint8_t* VideoDecompressor::LumaPlane(int* stride) const {
  if (!decoded_) return nullptr;
  *stride = context_->frame->linesize[0];
  return context_->frame->data[0];
}

}  // namespace media
