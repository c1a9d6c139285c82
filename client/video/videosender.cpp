/*
 * Each captured frame comes from the capture thread through VideoFrameCallback into VideoSender,
 * which claims the busy flag under captureLock, checks the call, the queue and the skip counter,
 * encodes the frame and hands it to VideoSendPort. The port's methods read the peer session: call
 * state, channel, queued bytes, and the sending itself. Hold and Release let the main thread claim
 * the same flag, so no frame is handled meanwhile.
 */
#include "client/video/videosender.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "client/calls/peersession.h"

bool VideoSendPort::InCall() {
  return PeerState.inCall.load();
}
bool VideoSendPort::PeerPresent() {
  return CurrentPeerChannel() != nullptr;
}
bool VideoSendPort::QueuedBytes(std::size_t* bytes) {
  *bytes = PeerSendQueueBytes(peer::Priority::Normal);
  return true;
}
std::uint32_t VideoSendPort::RemotePlayer() {
  const auto c = CurrentPeerChannel();
  return c ? c->RemotePlayerId() : 0;
}
bool VideoSendPort::Send(bool notKeyFrame, const std::uint8_t* data, std::int32_t size,
                         int sizeMode) {
  return SendPeerVideo(notKeyFrame, reinterpret_cast<const char*>(data), size, sizeMode);
}

void VideoSender::VideoFrameCallback(const std::uint8_t* frame, std::int32_t) {
  {
    std::lock_guard lock(state_.captureLock);
    // A frame arriving while another is handled, or while Hold has the flag, is dropped, not
    // waited for.
    if (state_.busy) return;
    state_.busy = true;
  }
  SendVideoFrame(frame);
  std::lock_guard lock(state_.captureLock);
  state_.busy = false;
}

void VideoSender::SendVideoFrame(const std::uint8_t* frame) {
  // exchange lowers the priority once only, on the thread of the first frame.
  if (!state_.priorityLowered.exchange(true)) {
    // The capture thread yields to everything else: frames are dropped rather than queued.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 19);
  }
  if (!port_.InCall() || !state_.compressorOpen.load() || !port_.PeerPresent() ||
      state_.fileSending.load() || state_.screenShared.load() || !state_.sendVideoChecked.load())
    return;
  std::size_t queued = 0;
  if (!port_.QueuedBytes(&queued)) {
    queueLog_.Write(QStringLiteral("FAILED GetSendQueueInfo %1").arg(port_.RemotePlayer()));
    return;
  }
  if (queued >= kVideoQueueLimit || !state_.compressorOpen.load()) return;
  const int skip = state_.skipCounter.load();
  // Counts up to zero, one dropped frame each: after -10, ten frames drop and the eleventh sees 0.
  if (skip < 0) {
    state_.skipCounter = skip + 1;
    return;
  }
  const std::uint8_t* data = nullptr;
  bool isKey = false;
  const std::int32_t size = encoder_.EncodeVideoFrame(skip, frame, &data, &isKey);
  if (skip == 0) keyLog_.Write(QStringLiteral("I Frame Size: %1").arg(size));
  if (size >= kVideoSendLimit || (size > 0 && !data)) {
    // Neither sent nor counted in the statistics.
    state_.skipCounter = kSkipAfterLargeFrame;
    return;
  }
  if (size <= 0) return;  // the codec made nothing of this frame
  {
    std::lock_guard lock(state_.statsLock);
    ++state_.stats.framesSent;
    state_.stats.bytesSent += size;
  }
  port_.Send(!isKey, data, size, state_.senderMode.load());
  // If the restarting frame made nothing, the counter stays 0 and the next frame restarts again.
  if (skip == 0) state_.skipCounter = 1;
}

void VideoSender::Hold() {
  for (;;) {
    {
      std::lock_guard lock(state_.captureLock);
      if (!state_.busy) {
        state_.busy = true;
        return;
      }
    }
    // Polls every 20 ms; returns only once this thread has set busy itself.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

void VideoSender::Release() {
  std::lock_guard lock(state_.captureLock);
  state_.busy = false;
}

void VideoSender::SetSending(bool on) {
  if (on) {
    state_.sendVideoChecked = true;
    return;
  }
  Hold();
  state_.sendVideoChecked = false;
  Release();
}

VideoEncoder& TheVideoEncoder() {
  static VideoEncoder encoder;
  return encoder;
}

VideoSender& TheVideoSender() {
  static VideoSendPort port;
  static VideoSender sender(Video, TheVideoEncoder(), port);
  return sender;
}

void VideoFrameCallback(std::uint8_t* frame, std::int32_t length) {
  TheVideoSender().VideoFrameCallback(frame, length);
}
