#pragma once
// The player of the call partner's video as the receiving side drives it: the playback
// library in the program, a recording fake in tests. Main thread.
#include <QString>
#include <QWidget>

class VideoPlayer {
 public:
  virtual ~VideoPlayer() = default;
  virtual int Open(QWidget* panel, const QString& bufferName, int width, int height);
  virtual void Close();
  virtual int Resize(int width, int height);
  virtual int PropertyPage();
  virtual int HandleGraphEvent();
  // The player's video window: the last child window of the panel.
  virtual QWidget* FindVideoWindow(QWidget* panel);
};

// The player in use: the one set last, or the playback library's.
VideoPlayer& videoPlayer();
void setVideoPlayer(VideoPlayer* player);
