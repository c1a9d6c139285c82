/*
 * Wraps a libvpx VP8 encoder in the sequential compressor calls. SetState may tune the bits per
 * pixel and the speed before a sequence. SeqCompressFrameStart checks the input with GetFormat and
 * builds a Context holding the encoder, its frame counter and the frame size. SeqCompressFrame
 * then encodes one I420 frame at a time into out_, until SeqCompressFrameEnd or a new start frees
 * the Context. forceKey_ persists across calls: it is set at each start and after any failed or
 * oversized frame, and it makes the next encode a key frame.
 */
#include "platform/media/videocompressor.h"

#include <vpx/vp8cx.h>
#include <vpx/vpx_encoder.h>

#include <algorithm>
#include <cstring>

namespace media {

struct VideoCompressor::Context {
  vpx_codec_ctx_t codec{};
  bool open = false;
  vpx_codec_pts_t pts = 0;
  int width = 0;
  int height = 0;
  ~Context() {
    if (open) vpx_codec_destroy(&codec);
  }
};

namespace videocompressor_cpp {
// Lowers each of the four bytes on its own, so 'WMV3' and 'wmv3' compare equal, while digits pass
// unchanged.
constexpr std::uint32_t lower(std::uint32_t fourcc) {
  std::uint32_t out = 0;
  for (int i = 0; i < 4; ++i) {
    std::uint8_t c = (fourcc >> (8 * i)) & 0xff;
    if (c >= 'A' && c <= 'Z') c = static_cast<std::uint8_t>(c - 'A' + 'a');
    out |= std::uint32_t(c) << (8 * i);
  }
  return out;
}
constexpr char kStateMagic[4] = {'Q', 'V', 'P', '8'};
}  // namespace videocompressor_cpp

std::unique_ptr<VideoCompressor> VideoCompressor::Open(std::uint32_t fccType,
                                                       std::uint32_t handler) {
  using videocompressor_cpp::lower;
  if (fccType != kFourccVidc || lower(handler) != lower(kFourccWMV3)) return nullptr;
  return std::unique_ptr<VideoCompressor>(new VideoCompressor());
}

VideoCompressor::~VideoCompressor() = default;

bool VideoCompressor::SetState(const void* state, int size) {
  if (size != kVideoCompressorStateSize || !state) return false;
  const auto* b = static_cast<const std::uint8_t*>(state);
  // A state of the right size but without this magic or version is still accepted (true) and
  // changes nothing.
  if (std::memcmp(b, videocompressor_cpp::kStateMagic, 4) != 0 || b[4] != 1) return true;
  // Version 1: bits per pixel and second (1..32), speed (0..16).
  if (b[5] >= 1 && b[5] <= 32) bitsPerPixel_ = b[5];
  if (b[6] <= 16) speed_ = b[6];
  return true;
}

int VideoCompressor::GetFormat(const BitmapInfoHeader& input, BitmapInfoHeader* output) const {
  const int w = input.biWidth, h = input.biHeight;
  if (input.biCompression != kFourccI420 || input.biBitCount != 12 || !ValidVideoSize(w, h))
    return -2;  // a format this codec does not take
  // A biSizeImage of 0 is not checked. Any other value must hold a whole I420 frame of w*h*3/2
  // bytes: 176 x 144 needs at least 38016.
  if (input.biSizeImage != 0 && input.biSizeImage < std::uint32_t(w) * std::uint32_t(h) * 3 / 2)
    return -2;
  if (output) {
    *output = BitmapInfoHeader{};
    output->biWidth = w;
    output->biHeight = h;
    output->biBitCount = 12;
    output->biCompression = kFourccWMV3;
    // Reported as w*h*3, twice the input frame: 76032 bytes at 176 x 144.
    output->biSizeImage = std::uint32_t(w) * std::uint32_t(h) * 3;
  }
  return 0;
}

bool VideoCompressor::SeqCompressFrameStart(const CompVars& vars) {
  // Any running sequence ends first, so a failure below leaves running() false.
  SeqCompressFrameEnd();
  if (GetFormat(vars.input, nullptr) != 0) return false;
  auto c = std::make_unique<Context>();
  c->width = vars.input.biWidth;
  c->height = vars.input.biHeight;
  vpx_codec_enc_cfg_t cfg;
  if (vpx_codec_enc_config_default(vpx_codec_vp8_cx(), &cfg, 0) != VPX_CODEC_OK) return false;
  const std::int64_t pixels = std::int64_t(c->width) * c->height;
  cfg.g_w = static_cast<unsigned>(c->width);
  cfg.g_h = static_cast<unsigned>(c->height);
  // With a duration of 1 per frame, the frame counter pts ticks at 15 per second.
  cfg.g_timebase = vpx_rational{1, 15};
  // Two threads from 640 x 480 (307200 pixels) upward.
  cfg.g_threads = pixels >= 640 * 480 ? 2 : 1;
  // Real-time: every frame comes out at once, none is held back for look-ahead.
  cfg.g_lag_in_frames = 0;
  cfg.rc_end_usage = VPX_VBR;
  // The target is in kbit/s: pixels times bits per pixel and second, at least 100000 bit/s. For
  // example, 320 x 240 at 4 gives 307200, hence 307. At 160 x 120 the product is 76800, which is
  // raised to 100.
  cfg.rc_target_bitrate =
      static_cast<unsigned>(std::max<std::int64_t>(100000, pixels * bitsPerPixel_) / 1000);
  cfg.rc_min_quantizer = 4;
  cfg.rc_max_quantizer = 56;
  // A key frame at least every lKey frames (15 by default), and whenever one is asked for.
  cfg.kf_mode = VPX_KF_AUTO;
  cfg.kf_min_dist = 0;
  // An lKey of zero or less falls back to 15.
  cfg.kf_max_dist = static_cast<unsigned>(vars.lKey > 0 ? vars.lKey : 15);
  if (vpx_codec_enc_init(&c->codec, vpx_codec_vp8_cx(), &cfg, 0) != VPX_CODEC_OK) return false;
  // Set only after init succeeds, so ~Context destroys only an initialised codec.
  c->open = true;
  vpx_codec_control(&c->codec, VP8E_SET_CPUUSED, speed_);
  vpx_codec_control(&c->codec, VP8E_SET_ENABLEAUTOALTREF, 0);
  // A key frame may take six times an average frame: well under the limit at 640 x 480.
  vpx_codec_control(&c->codec, VP8E_SET_MAX_INTRA_BITRATE_PCT, 600);
  context_ = std::move(c);
  // Every sequence begins with a key frame.
  forceKey_ = true;
  return true;
}

const std::uint8_t* VideoCompressor::SeqCompressFrame(const std::uint8_t* frame, std::int32_t limit,
                                                      bool* key, std::int32_t* size) {
  *key = false;
  *size = 0;
  if (!context_ || !frame) return nullptr;
  Context& c = *context_;
  // The captured bytes are used in place; the codec copies what it keeps.
  vpx_image_t image;
  // With an alignment of 1 the Y, U and V planes are read back to back from `frame`, with no row
  // padding.
  if (!vpx_img_wrap(&image, VPX_IMG_FMT_I420, static_cast<unsigned>(c.width),
                    static_cast<unsigned>(c.height), 1, const_cast<std::uint8_t*>(frame))) {
    forceKey_ = true;
    return nullptr;
  }
  // The request is consumed here and set again by any failure below, so a lost frame is always
  // followed by a key frame.
  const vpx_enc_frame_flags_t flags = forceKey_ ? VPX_EFLAG_FORCE_KF : 0;
  forceKey_ = false;
  // pts advances even when encoding fails, so timestamps stay one per submitted frame.
  if (vpx_codec_encode(&c.codec, &image, c.pts++, 1, flags, VPX_DL_REALTIME) != VPX_CODEC_OK) {
    forceKey_ = true;
    return nullptr;
  }
  out_.clear();
  vpx_codec_iter_t it = nullptr;
  while (const vpx_codec_cx_pkt_t* p = vpx_codec_get_cx_data(&c.codec, &it)) {
    // Only the first frame packet is kept; other kinds and later packets are still drained so the
    // iterator empties.
    if (p->kind != VPX_CODEC_CX_FRAME_PKT || !out_.empty()) continue;
    const auto* data = static_cast<const std::uint8_t*>(p->data.frame.buf);
    out_.assign(data, data + p->data.frame.sz);
    *key = (p->data.frame.flags & VPX_FRAME_IS_KEY) != 0;
  }
  if (out_.empty()) return nullptr;
  *size = static_cast<std::int32_t>(out_.size());
  // The oversized frame is dropped, but its size stays in *size so the caller can see how large it
  // came out.
  if (*size > limit) {
    forceKey_ = true;
    return nullptr;
  }
  return out_.data();
}

void VideoCompressor::SeqCompressFrameEnd() {
  // Destroying the Context releases the encoder, and the next start sets forceKey_ again.
  context_.reset();
}

}  // namespace media
