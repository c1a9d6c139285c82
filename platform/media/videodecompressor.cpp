#include "platform/media/videodecompressor.h"

#include <libyuv/convert_argb.h>
#include <vpx/vp8dx.h>
#include <vpx/vpx_decoder.h>

#include "platform/media/videoformat.h"

namespace media {

struct VideoDecompressor::Context {
  vpx_codec_ctx_t codec{};
  bool open = false;
  // The last decoded picture, the codec's own until the next frame is decoded.
  const vpx_image_t* last = nullptr;
  ~Context() {
    if (open) vpx_codec_destroy(&codec);
  }
};

std::unique_ptr<VideoDecompressor> VideoDecompressor::Open(std::uint32_t fourcc, int width,
                                                           int height) {
  if ((fourcc != kFourccWMV3 && fourcc != FourCC('w', 'm', 'v', '3')) ||
      !ValidVideoSize(width, height))
    return nullptr;
  auto c = std::make_unique<Context>();
  vpx_codec_dec_cfg_t cfg{};
  cfg.threads = 1;
  cfg.w = static_cast<unsigned>(width);
  cfg.h = static_cast<unsigned>(height);
  if (vpx_codec_dec_init(&c->codec, vpx_codec_vp8_dx(), &cfg, 0) != VPX_CODEC_OK) return nullptr;
  c->open = true;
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
  Context& c = *context_;
  // The size a key frame declares is read before anything is decoded: a frame of another size
  // would make the codec allocate for it, however large it claims to be.
  int declaredWidth = 0, declaredHeight = 0;
  if (key && (!KeyFrameSize(data, size, &declaredWidth, &declaredHeight) ||
              declaredWidth != width_ || declaredHeight != height_)) {
    waitForKey_ = true;
    return Result::Refused;
  }
  ++tried_;
  c.last = nullptr;
  const vpx_image_t* image = nullptr;
  if (vpx_codec_decode(&c.codec, data, static_cast<unsigned>(size), nullptr, 0) == VPX_CODEC_OK) {
    vpx_codec_iter_t it = nullptr;
    image = vpx_codec_get_frame(&c.codec, &it);
  }
  if (!image || image->d_w != static_cast<unsigned>(width_) ||
      image->d_h != static_cast<unsigned>(height_) || image->fmt != VPX_IMG_FMT_I420) {
    // What follows would refer to a frame we do not have.
    waitForKey_ = true;
    return Result::Refused;
  }
  c.last = image;
  waitForKey_ = false;
  ++decoded_;
  if (!convert_ || !picture) return Result::Picture;
  if (picture->width() != width_ || picture->height() != height_ ||
      picture->format() != QImage::Format_RGB32)
    *picture = QImage(width_, height_, QImage::Format_RGB32);
  // libyuv's ARGB is B, G, R, A in memory: QImage's RGB32 on a little-endian machine.
  libyuv::I420ToARGB(image->planes[VPX_PLANE_Y], image->stride[VPX_PLANE_Y],
                     image->planes[VPX_PLANE_U], image->stride[VPX_PLANE_U],
                     image->planes[VPX_PLANE_V], image->stride[VPX_PLANE_V], picture->bits(),
                     static_cast<int>(picture->bytesPerLine()), width_, height_);
  return Result::Picture;
}

const std::uint8_t* VideoDecompressor::LumaPlane(int* stride) const {
  if (!decoded_ || !context_->last) return nullptr;
  *stride = context_->last->stride[VPX_PLANE_Y];
  return context_->last->planes[VPX_PLANE_Y];
}

}  // namespace media
