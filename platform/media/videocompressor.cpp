#include "platform/media/videocompressor.h"

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
}

namespace media {

struct VideoCompressor::Context {
  AVCodecContext* codec = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  std::int64_t pts = 0;
  int width = 0;
  int height = 0;
  ~Context() {
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
  }
};

namespace videocompressor_cpp {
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
  // The codec's own chatter (its version on every open) is not the program's to print.
  av_log_set_level(AV_LOG_QUIET);
  if (!avcodec_find_encoder_by_name("libvpx")) return nullptr;
  return std::unique_ptr<VideoCompressor>(new VideoCompressor());
}

VideoCompressor::~VideoCompressor() = default;

bool VideoCompressor::SetState(const void* state, int size) {
  if (size != kVideoCompressorStateSize || !state) return false;
  const auto* b = static_cast<const std::uint8_t*>(state);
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
  if (input.biSizeImage != 0 && input.biSizeImage < std::uint32_t(w) * std::uint32_t(h) * 3 / 2)
    return -2;
  if (output) {
    *output = BitmapInfoHeader{};
    output->biWidth = w;
    output->biHeight = h;
    output->biBitCount = 12;
    output->biCompression = kFourccWMV3;
    output->biSizeImage = std::uint32_t(w) * std::uint32_t(h) * 3;
  }
  return 0;
}

bool VideoCompressor::SeqCompressFrameStart(const CompVars& vars) {
  SeqCompressFrameEnd();
  if (GetFormat(vars.input, nullptr) != 0) return false;
  const AVCodec* vp8 = avcodec_find_encoder_by_name("libvpx");
  if (!vp8) return false;
  auto c = std::make_unique<Context>();
  c->width = vars.input.biWidth;
  c->height = vars.input.biHeight;
  c->codec = avcodec_alloc_context3(vp8);
  c->frame = av_frame_alloc();
  c->packet = av_packet_alloc();
  if (!c->codec || !c->frame || !c->packet) return false;
  AVCodecContext* cc = c->codec;
  cc->width = c->width;
  cc->height = c->height;
  cc->pix_fmt = AV_PIX_FMT_YUV420P;
  cc->time_base = AVRational{1, 15};
  cc->framerate = AVRational{15, 1};
  cc->gop_size = vars.lKey > 0 ? vars.lKey : 15;
  cc->keyint_min = 1;
  const std::int64_t pixels = std::int64_t(c->width) * c->height;
  cc->bit_rate = std::max<std::int64_t>(100000, pixels * bitsPerPixel_);
  cc->qmin = 4;
  cc->qmax = 56;
  cc->thread_count = pixels >= 640 * 480 ? 2 : 1;
  // Real-time: every frame comes out at once, none is held back for look-ahead.
  av_opt_set(cc->priv_data, "deadline", "realtime", 0);
  av_opt_set_int(cc->priv_data, "cpu-used", speed_, 0);
  av_opt_set_int(cc->priv_data, "lag-in-frames", 0, 0);
  av_opt_set_int(cc->priv_data, "auto-alt-ref", 0, 0);
  // A key frame may take six times an average frame: well under the limit at 640 x 480.
  av_opt_set_int(cc->priv_data, "max-intra-rate", 600, 0);
  if (avcodec_open2(cc, vp8, nullptr) < 0) return false;
  c->frame->format = AV_PIX_FMT_YUV420P;
  c->frame->width = c->width;
  c->frame->height = c->height;
  context_ = std::move(c);
  forceKey_ = true;
  return true;
}

const std::uint8_t* VideoCompressor::SeqCompressFrame(const std::uint8_t* frame, std::int32_t limit,
                                                      bool* key, std::int32_t* size) {
  *key = false;
  *size = 0;
  if (!context_ || !frame) return nullptr;
  Context& c = *context_;
  AVFrame* f = c.frame;
  const int w = c.width, h = c.height;
  // The captured bytes are used in place; the codec copies what it keeps.
  f->data[0] = const_cast<std::uint8_t*>(frame);
  f->data[1] = f->data[0] + w * h;
  f->data[2] = f->data[1] + (w / 2) * (h / 2);
  f->linesize[0] = w;
  f->linesize[1] = w / 2;
  f->linesize[2] = w / 2;
  f->pts = c.pts++;
  f->pict_type = forceKey_ ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
  forceKey_ = false;
  if (avcodec_send_frame(c.codec, f) < 0) {
    forceKey_ = true;
    return nullptr;
  }
  const std::uint8_t* result = nullptr;
  out_.clear();
  while (avcodec_receive_packet(c.codec, c.packet) == 0) {
    if (out_.empty()) {
      out_.assign(c.packet->data, c.packet->data + c.packet->size);
      *key = (c.packet->flags & AV_PKT_FLAG_KEY) != 0;
    }
    av_packet_unref(c.packet);
  }
  if (out_.empty()) return nullptr;
  *size = static_cast<std::int32_t>(out_.size());
  if (*size > limit) {
    forceKey_ = true;
    return nullptr;
  }
  result = out_.data();
  return result;
}

void VideoCompressor::SeqCompressFrameEnd() {
  context_.reset();
}

}  // namespace media
