#pragma once
// The player's video window: a child of the owner window that paints the newest decoded
// picture scaled to its size. It can leave its owner for a full-screen window of its own,
// and then hands the keys and mouse clicks it gets to a drain window, so that the client's
// keys (Esc) still work. Main thread.
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <memory>
#include <mutex>

namespace play {

// The newest picture, handed over from the reader thread.
class PictureSlot {
 public:
  void Put(QImage picture);
  QImage Take() const;
  std::uint64_t Count() const;

 private:
  mutable std::mutex mu_;
  QImage picture_;
  std::uint64_t count_ = 0;
};

class VideoWindow : public QWidget {
  Q_OBJECT
 public:
  VideoWindow(QWidget* owner, std::shared_ptr<PictureSlot> slot);

  // WS_CHILD | WS_CLIPCHILDREN: a child window of its owner.
  void SetWindowStyle(unsigned style) { style_ = style; }
  unsigned WindowStyle() const { return style_; }
  bool FullScreenMode() const { return fullScreen_; }
  void SetFullScreenMode(bool on);
  QWidget* MessageDrain() const { return drain_; }
  void SetMessageDrain(QWidget* drain) { drain_ = drain; }
  void SetWindowForeground();
  QWidget* Owner() const { return owner_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  void forward(QEvent* e);
  std::shared_ptr<PictureSlot> slot_;
  QPointer<QWidget> owner_;
  QPointer<QWidget> drain_;
  unsigned style_ = 0;
  bool fullScreen_ = false;
  QRect childGeometry_;
};

}  // namespace play
