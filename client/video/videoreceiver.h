#pragma once
// The receiving side of a call's video, on the main thread: each video packet's frame goes
// into the shared frame buffer that the player reads. A new size mode re-creates the buffer
// and re-opens the player at the new size; frames are written only during a call, only when
// the buffer has room (under 99000 bytes waiting) and only from a key frame on: after any
// drop, every frame until the next key frame would decode against one that is missing.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "client/calls/peerhandover.h"
#include "client/video/callvideowindow.h"
#include "client/video/ratelimitedlog.h"
#include "client/video/videoplayer.h"
#include "client/video/videostate.h"
#include "platform/media/membuf.h"

inline constexpr std::int32_t kPlaybackBufferFull = 99000;

class VideoReceiver {
 public:
  VideoReceiver(VideoState& state, QString bufferName);

  // The shared frame buffer (made at the program's initialisation, freed at its close).
  void CreateBuffer();
  void FreeBuffer();
  media::MemBuf* Buffer() const { return buffer_.get(); }
  const QString& BufferName() const { return name_; }

  // One WM_PEER_VIDEO packet (the whole packet, its header included).
  void PeerVideoReceived(const PeerPacketRef& packet);

  // Opens the player at 320 x 240 (the call's start), or closes it and empties the buffer
  // (the call's end).
  void OpenPlayer();
  void ClosePlayer();
  QWidget* VideoWindow() const { return videoWindow_; }

  bool WaitForKeyFrame() const;
  void SetWaitForKeyFrame(bool on);

 private:
  void changeMode(int mode, int width, int height);
  VideoState& state_;
  QString name_;
  std::unique_ptr<media::MemBuf> buffer_;
  QPointer<QWidget> videoWindow_;
  RateLimitedLog fullLog_;
};

VideoReceiver& TheVideoReceiver();
