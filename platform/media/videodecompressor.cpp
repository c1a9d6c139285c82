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

VideoDecompressor::Result VideoDecompressor::Decode(const std::uint8_t* data, int size,
                                                    QImage* picture) {
  if (!data || size <= 0) return Result::Refused;
  // A VP8 frame with bit 0 of its first byte clear is a key frame.
  const bool key = (data[0] & 1) == 0;
  if (waitForKey_ && !key) return Result::WaitingForKey;
  Context& c = *context_;
  if (key) {
    // The size a key frame declares is read before anything is decoded: a frame of another
    // size would make the codec allocate for it, however large it claims to be.
    vpx_codec_stream_info_t info{};
    info.sz = sizeof(info);
    if (vpx_codec_peek_stream_info(vpx_codec_vp8_dx(), data, static_cast<unsigned>(size), &info) !=
            VPX_CODEC_OK ||
        !info.is_kf || info.w != static_cast<unsigned>(width_) ||
        info.h != static_cast<unsigned>(height_)) {
      waitForKey_ = true;
      return Result::Refused;
    }
  }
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
