// The call's video codec (libvpx) and the shared screen's compressor (libbz2), loaded when a
// call first encodes or decodes a picture or a screen instead of when the program starts: the
// login window uses neither. Each function here has the name and signature of the library's
// own export and forwards to it, as mediaexports.cpp does for the media libraries.
//
// A library that cannot be loaded (a damaged install) does not stop the program: its functions
// answer as a codec that refused, and the reason is printed once.
#include <bzlib.h>
#include <vpx/vp8cx.h>
#include <vpx/vp8dx.h>
#include <vpx/vpx_decoder.h>
#include <vpx/vpx_encoder.h>

#include <cstdarg>

#include "platform/util/libraryfiles.h"
#include "platform/util/ondemandlibrary.h"

namespace codecexports_cpp {

util::OnDemandLibrary& Vpx() {
  static util::OnDemandLibrary lib(util::VpxLibraryFile());
  return lib;
}
util::OnDemandLibrary& Bzip2() {
  static util::OnDemandLibrary lib(util::Bzip2LibraryFile());
  return lib;
}

}  // namespace codecexports_cpp

using namespace codecexports_cpp;

vpx_codec_iface_t* vpx_codec_vp8_cx(void) {
  TOLBRIN_FORWARD(Vpx(), vpx_codec_vp8_cx);
  return real ? real() : nullptr;
}
vpx_codec_iface_t* vpx_codec_vp8_dx(void) {
  TOLBRIN_FORWARD(Vpx(), vpx_codec_vp8_dx);
  return real ? real() : nullptr;
}
vpx_codec_err_t vpx_codec_enc_config_default(vpx_codec_iface_t* iface, vpx_codec_enc_cfg_t* cfg,
                                             unsigned int usage) {
  TOLBRIN_FORWARD(Vpx(), vpx_codec_enc_config_default);
  return real ? real(iface, cfg, usage) : VPX_CODEC_ERROR;
}
vpx_codec_err_t vpx_codec_enc_init_ver(vpx_codec_ctx_t* ctx, vpx_codec_iface_t* iface,
                                       const vpx_codec_enc_cfg_t* cfg, vpx_codec_flags_t flags,
                                       int ver) {
  TOLBRIN_FORWARD(Vpx(), vpx_codec_enc_init_ver);
  return real ? real(ctx, iface, cfg, flags, ver) : VPX_CODEC_ERROR;
}
vpx_codec_err_t vpx_codec_dec_init_ver(vpx_codec_ctx_t* ctx, vpx_codec_iface_t* iface,
                                       const vpx_codec_dec_cfg_t* cfg, vpx_codec_flags_t flags,
                                       int ver) {
  TOLBRIN_FORWARD(Vpx(), vpx_codec_dec_init_ver);
  return real ? real(ctx, iface, cfg, flags, ver) : VPX_CODEC_ERROR;
}
vpx_codec_err_t vpx_codec_destroy(vpx_codec_ctx_t* ctx) {
  // Nothing can be open before the library is loaded.
  if (!Vpx().Loaded()) return VPX_CODEC_ERROR;
  TOLBRIN_FORWARD(Vpx(), vpx_codec_destroy);
  return real ? real(ctx) : VPX_CODEC_ERROR;
}
vpx_codec_err_t vpx_codec_control_(vpx_codec_ctx_t* ctx, int ctrl_id, ...) {
  if (!Vpx().Loaded()) return VPX_CODEC_ERROR;
  TOLBRIN_FORWARD(Vpx(), vpx_codec_control_);
  if (!real) return VPX_CODEC_ERROR;
  // Every control the program sets (speed, alternate reference frames, the key frames' share
  // of the bit rate) takes one int-sized value.
  va_list args;
  va_start(args, ctrl_id);
  const int value = va_arg(args, int);
  va_end(args);
  return real(ctx, ctrl_id, value);
}
vpx_image_t* vpx_img_wrap(vpx_image_t* img, vpx_img_fmt_t fmt, unsigned int d_w, unsigned int d_h,
                          unsigned int stride_align, unsigned char* img_data) {
  TOLBRIN_FORWARD(Vpx(), vpx_img_wrap);
  return real ? real(img, fmt, d_w, d_h, stride_align, img_data) : nullptr;
}
vpx_codec_err_t vpx_codec_encode(vpx_codec_ctx_t* ctx, const vpx_image_t* img, vpx_codec_pts_t pts,
                                 unsigned long duration, vpx_enc_frame_flags_t flags,
                                 unsigned long deadline) {
  if (!Vpx().Loaded()) return VPX_CODEC_ERROR;
  TOLBRIN_FORWARD(Vpx(), vpx_codec_encode);
  return real ? real(ctx, img, pts, duration, flags, deadline) : VPX_CODEC_ERROR;
}
const vpx_codec_cx_pkt_t* vpx_codec_get_cx_data(vpx_codec_ctx_t* ctx, vpx_codec_iter_t* iter) {
  if (!Vpx().Loaded()) return nullptr;
  TOLBRIN_FORWARD(Vpx(), vpx_codec_get_cx_data);
  return real ? real(ctx, iter) : nullptr;
}
vpx_codec_err_t vpx_codec_decode(vpx_codec_ctx_t* ctx, const uint8_t* data, unsigned int data_sz,
                                 void* user_priv, long deadline) {
  if (!Vpx().Loaded()) return VPX_CODEC_ERROR;
  TOLBRIN_FORWARD(Vpx(), vpx_codec_decode);
  return real ? real(ctx, data, data_sz, user_priv, deadline) : VPX_CODEC_ERROR;
}
vpx_image_t* vpx_codec_get_frame(vpx_codec_ctx_t* ctx, vpx_codec_iter_t* iter) {
  if (!Vpx().Loaded()) return nullptr;
  TOLBRIN_FORWARD(Vpx(), vpx_codec_get_frame);
  return real ? real(ctx, iter) : nullptr;
}

int BZ2_bzBuffToBuffCompress(char* dest, unsigned int* destLen, char* source,
                             unsigned int sourceLen, int blockSize100k, int verbosity,
                             int workFactor) {
  TOLBRIN_FORWARD(Bzip2(), BZ2_bzBuffToBuffCompress);
  return real ? real(dest, destLen, source, sourceLen, blockSize100k, verbosity, workFactor)
              : BZ_CONFIG_ERROR;
}
int BZ2_bzBuffToBuffDecompress(char* dest, unsigned int* destLen, char* source,
                               unsigned int sourceLen, int small, int verbosity) {
  TOLBRIN_FORWARD(Bzip2(), BZ2_bzBuffToBuffDecompress);
  return real ? real(dest, destLen, source, sourceLen, small, verbosity) : BZ_CONFIG_ERROR;
}
