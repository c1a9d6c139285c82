/*
 * Passes calls through to the play library's functions. videoPlayer() returns the player set by
 * setVideoPlayer, else a built-in instance, so another player can be put in its place.
 */
#include "client/video/videoplayer.h"

#include "play/play.h"

int VideoPlayer::Open(QWidget* panel, const QString& bufferName, int width, int height) {
  // The Latin-1 bytes live until the call returns.
  const QByteArray name = bufferName.toLatin1();
  return qvPlayOpen(panel, name.constData(), "WMV3", width, height);
}
void VideoPlayer::Close() {
  qvPlayClose();
}
int VideoPlayer::Resize(int width, int height) {
  return qvPlayResize(width, height);
}
int VideoPlayer::PropertyPage() {
  return qvPlayPropertyPage();
}
int VideoPlayer::HandleGraphEvent() {
  return qvPlayHandleGraphEvent();
}

// Null for a null panel or for one without child widgets; otherwise the last direct child widget.
QWidget* VideoPlayer::FindVideoWindow(QWidget* panel) {
  if (!panel) return nullptr;
  const auto children = panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  return children.isEmpty() ? nullptr : children.last();
}

namespace videoplayer_cpp {
VideoPlayer*& current() {
  static VideoPlayer* p = nullptr;
  return p;
}
}  // namespace videoplayer_cpp

VideoPlayer& videoPlayer() {
  static VideoPlayer library;
  VideoPlayer* p = videoplayer_cpp::current();
  return p ? *p : library;
}

// Null brings back the built-in player.
void setVideoPlayer(VideoPlayer* player) {
  videoplayer_cpp::current() = player;
}
