#pragma once
// The capture's preview: a child widget that fills the window the client gave and paints the
// latest frame. The capture thread hands frames over; painting happens on the main thread.
#include <QImage>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <mutex>

namespace cap {

class Preview : public QWidget {
  Q_OBJECT
 public:
  explicit Preview(QWidget* window);
  // Capture thread: the frame to paint next (I420); skipped while the one before still waits
  // for the main thread.
  void Offer(const std::uint8_t* i420, int width, int height);
  bool HasPicture() const;
  void FitToWindow();

 protected:
  void paintEvent(QPaintEvent*) override;

 private slots:
  void Refresh();

 private:
  mutable std::mutex mu_;
  QImage picture_;
  std::atomic<bool> waiting_{false};
};

}  // namespace cap
