#include "client/video/videoreceiver.h"

#include <QtEndian>

#include "client/calls/peerchannel.h"
#include "client/calls/peerpacket.h"
#include "client/calls/peersession.h"
#include "client/seam/role.h"
#include "platform/media/videodecompressor.h"
#include "platform/media/videoformat.h"

VideoReceiver::VideoReceiver(VideoState& state, QString bufferName)
    : state_(state), name_(std::move(bufferName)) {}

void VideoReceiver::CreateBuffer() {
  buffer_ = std::make_unique<media::MemBuf>(name_);
}
void VideoReceiver::FreeBuffer() {
  buffer_.reset();
}

bool VideoReceiver::WaitForKeyFrame() const {
  return VideoWaitForKeyFrame.load();
}
void VideoReceiver::SetWaitForKeyFrame(bool on) {
  VideoWaitForKeyFrame = on;
}

namespace videoreceiver_cpp {
QString sizeText(int w, int h) {
  return QStringLiteral("%1 x %2").arg(w).arg(h);
}
}  // namespace videoreceiver_cpp

void VideoReceiver::OpenPlayer() {
  if (state_.playerOpen) return;
  state_.receiverMode = VideoSize320x240;
  state_.playerOpen = true;
  CallVideoWindow& window = Role<CallVideoWindow>::Get();
  window.SetSizeLabel(QStringLiteral("320 x 240"));
  videoPlayer().Open(window.RemoteVideo(), name_, 320, 240);
  videoWindow_ = videoPlayer().FindVideoWindow(window.RemoteVideo());
}

void VideoReceiver::ClosePlayer() {
  if (!state_.playerOpen) return;
  state_.playerOpen = false;
  SetWaitForKeyFrame(true);
  if (buffer_) buffer_->Reset();
  videoWindow_ = nullptr;
  videoPlayer().Close();
}

void VideoReceiver::changeMode(int mode, int width, int height) {
  DebugLog(QStringLiteral("changing play mode,old mode : %1 new mode : %2")
               .arg(state_.receiverMode)
               .arg(mode),
           DebugMemo::Lower);
  state_.receiverMode = mode;
  if (buffer_) buffer_->Reset();
  videoPlayer().Close();
  // The reader has let go of the old objects: the new ones start with fresh counts.
  buffer_.reset();
  buffer_ = std::make_unique<media::MemBuf>(name_);
  SetWaitForKeyFrame(true);
  if (mode == VideoSizeCustom) {
    state_.customWidth = width;
    state_.customHeight = height;
  }
  CallVideoWindow& window = Role<CallVideoWindow>::Get();
  window.SetSizeLabel(videoreceiver_cpp::sizeText(width, height));
  videoPlayer().Open(window.RemoteVideo(), name_, width, height);
  videoWindow_ = videoPlayer().FindVideoWindow(window.RemoteVideo());
}

void VideoReceiver::PeerVideoReceived(const PeerPacketRef& packet) {
  // A packet that comes in after the call window was closed changes nothing.
  if (!PeerState.inCall.load()) return;
  const PeerPacketView v = ReadPeerPacket(packet.data, packet.size);
  if (v.type != PeerVideoPacketType || v.verdict != PeerPacketVerdict::Post) {
    SetWaitForKeyFrame(true);
    return;
  }
  const std::int32_t n = v.n;
  const int mode = v.mode >> 1;
  const bool key = (v.mode & 1) == 0;
  int width = 0, height = 0;
  if (mode == VideoSizeCustom) {
    // The custom size follows the mode byte, and comes from the peer: only sizes a player
    // can open, and only when the packet holds them.
    if (packet.size < static_cast<std::size_t>(n) + 13) return;
    width = qFromLittleEndian<std::uint16_t>(packet.data + 9 + n);
    height = qFromLittleEndian<std::uint16_t>(packet.data + 11 + n);
    if (!media::ValidVideoSize(width, height)) return;
  } else if (!VideoSizeOf(mode, &width, &height)) {
    return;  // no such mode
  }
  CallVideoWindow& window = Role<CallVideoWindow>::Get();
  if (key) {
    window.EnableFullScreenItem(true);
    window.ShowRemoteVideo();
  }
  const bool customChanged = mode == VideoSizeCustom && state_.receiverMode == VideoSizeCustom &&
                             (width != state_.customWidth || height != state_.customHeight);
  if (mode != state_.receiverMode || customChanged) {
    // The player re-opens only for a key frame that is of the new size itself: a peer that
    // flips the mode on every packet, or sends frames of another size than it says, makes
    // no re-open, only the wait for a real key frame.
    int declaredWidth = 0, declaredHeight = 0;
    if (!key || n <= 0 ||
        !media::VideoDecompressor::KeyFrameSize(reinterpret_cast<const std::uint8_t*>(v.payload), n,
                                                &declaredWidth, &declaredHeight) ||
        declaredWidth != width || declaredHeight != height) {
      SetWaitForKeyFrame(true);
      std::lock_guard lock(state_.statsLock);
      state_.stats.framesReceived += 1;
      state_.stats.bytesReceived += n;
      return;
    }
    changeMode(mode, width, height);
  }
  if (key && n > 0) SetWaitForKeyFrame(false);
  if (!buffer_ || buffer_->Count() >= kPlaybackBufferFull || n == 0) {
    SetWaitForKeyFrame(true);
    fullLog_.Write(QStringLiteral("Playback buffer full, drop a frame of video, error."));
  } else if (!WaitForKeyFrame()) {
    // The i32 n and the frame behind it, as one frame in the ring.
    if (buffer_->Write(packet.data + 4, n + 4) != 0 || !buffer_->Signal()) SetWaitForKeyFrame(true);
  }
  std::lock_guard lock(state_.statsLock);
  state_.stats.framesReceived += 1;
  state_.stats.bytesReceived += n;
}

VideoReceiver& TheVideoReceiver() {
  static VideoReceiver receiver(Video, VideoBufferName());
  return receiver;
}
