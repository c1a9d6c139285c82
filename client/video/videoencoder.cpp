/*
 * Wraps the platform compressor for one open sequence at a time. The codec state is kept
 * process-wide and handed to each compressor that opens.
 */
#include "client/video/videoencoder.h"

namespace videoencoder_cpp {
// Created on first use; it stays empty until SetCodecState.
QByteArray& codecState() {
  static QByteArray state;
  return state;
}
}  // namespace videoencoder_cpp

void VideoEncoder::SetCodecState(QByteArray state) {
  videoencoder_cpp::codecState() = std::move(state);
}

// The previous compressor is closed first, so any failure leaves the encoder closed. The first
// parameter is unused. The saved state is applied only for WMV3 and only when its size equals
// StateSize, so an empty or wrong-sized state is ignored.
bool VideoEncoder::OpenVideoEncoder(bool, int width, int height, std::uint32_t captureFourCC,
                                    std::int32_t sampleSize, std::int16_t bitCount,
                                    std::uint32_t codecFourCC) {
  CloseVideoEncoder();
  media::CompVars vars;
  vars.dwFlags = media::kCompVarsValid;
  vars.fccType = media::kFourccVidc;
  vars.fccHandler = codecFourCC;
  vars.input.biWidth = width;
  vars.input.biHeight = height;
  vars.input.biBitCount = static_cast<std::uint16_t>(bitCount);
  vars.input.biCompression = captureFourCC;
  vars.input.biSizeImage = static_cast<std::uint32_t>(sampleSize);
  auto c = media::VideoCompressor::Open(vars.fccType, codecFourCC);
  if (!c) return false;
  vars.cbState = media::VideoCompressor::StateSize();
  const QByteArray& state = videoencoder_cpp::codecState();
  if (codecFourCC == media::kFourccWMV3 && state.size() == vars.cbState)
    c->SetState(state.constData(), static_cast<int>(state.size()));
  if (c->GetFormat(vars.input, &vars.output) != 0) return false;
  if (!c->SeqCompressFrameStart(vars)) return false;
  // Kept only once every step has succeeded.
  compressor_ = std::move(c);
  return true;
}

// Outputs are cleared first, so a closed encoder returns 0 with null data and no key.
std::int32_t VideoEncoder::EncodeVideoFrame(int skipCounter, const std::uint8_t* frame,
                                            const std::uint8_t** data, bool* isKey) {
  *data = nullptr;
  *isKey = false;
  if (!compressor_) return 0;
  if (skipCounter == 0) compressor_->RestartSequence();
  std::int32_t size = 0;
  *data = compressor_->SeqCompressFrame(frame, media::kVideoFrameLimit, isKey, &size);
  return size;
}

// The sequence is ended before the compressor is destroyed; when already closed, only the reset
// runs.
void VideoEncoder::CloseVideoEncoder() {
  if (compressor_) compressor_->SeqCompressFrameEnd();
  compressor_.reset();
}
