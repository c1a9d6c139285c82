#pragma once
// The sending side of a call's video, on the capture library's thread: a frame is dropped
// while the one before is still being handled (the busy flag), and otherwise encoded and sent
// when the call can carry it: fewer than 18000 bytes waiting for the peer, a skip counter
// that lets it through, and a compressed size under 80000 bytes (a larger one is not sent
// and makes the next 10 frames be dropped, the one after them a key frame).
#include <cstddef>
#include <cstdint>

#include "client/video/ratelimitedlog.h"
#include "client/video/videoencoder.h"
#include "client/video/videostate.h"

// What the sender needs of the call (the peer session); tests give a fake. Any thread.
class VideoSendPort {
 public:
  virtual ~VideoSendPort() = default;
  virtual bool InCall();
  virtual bool PeerPresent();
  // The bytes waiting for the remote player at normal priority; false when that cannot be
  // told.
  virtual bool QueuedBytes(std::size_t* bytes);
  virtual std::uint32_t RemotePlayer();
  virtual bool Send(bool notKeyFrame, const std::uint8_t* data, std::int32_t size, int sizeMode);
};

inline constexpr std::size_t kVideoQueueLimit = 18000;
inline constexpr std::int32_t kVideoSendLimit = 80000;
inline constexpr int kSkipAfterLargeFrame = -10;

class VideoSender {
 public:
  VideoSender(VideoState& state, VideoEncoder& encoder, VideoSendPort& port)
      : state_(state), encoder_(encoder), port_(port) {}

  void VideoFrameCallback(const std::uint8_t* frame, std::int32_t length);
  void SendVideoFrame(const std::uint8_t* frame);

  // Main thread: waits until no frame is being handled and marks the sender busy, so that
  // none is handled until Release (the capture or the encoder closes meanwhile).
  void Hold();
  void Release();
  // Main thread: the user's "send video" switch. Once it has been turned off no frame goes
  // out: a frame that was already past the check when it was turned off is waited for.
  void SetSending(bool on);

 private:
  VideoState& state_;
  VideoEncoder& encoder_;
  VideoSendPort& port_;
  RateLimitedLog queueLog_;
  RateLimitedLog keyLog_;
};

// The program's sender, its encoder and its port.
VideoSender& TheVideoSender();
VideoEncoder& TheVideoEncoder();
// The function the capture library calls with each frame.
void VideoFrameCallback(std::uint8_t* frame, std::int32_t length);
