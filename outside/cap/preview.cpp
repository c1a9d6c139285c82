/*
 * Turns I420 frames into RGB pictures and passes them from the capture thread to the preview
 * widget on the main thread. Offer converts a frame only while no picture waits; Take clears that
 * flag, so frames in between are dropped. The widget covers its parent and paints the last
 * picture, or black before any.
 */
#include "outside/cap/preview.h"

#include <QPainter>
#include <algorithm>

namespace cap {

namespace preview_detail {

std::uint8_t Clamp(int v) {
  return static_cast<std::uint8_t>(std::clamp(v, 0, 255));
}

QImage ToRgb(const std::uint8_t* i420, int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  const std::uint8_t* y = i420;
  const std::uint8_t* u = y + w * h;
  // For 640x480, U starts at byte 307200 and V at 384000, within 460800 bytes.
  const std::uint8_t* v = u + (w / 2) * (h / 2);
  for (int row = 0; row < h; ++row) {
    auto* out = reinterpret_cast<QRgb*>(img.scanLine(row));
    for (int col = 0; col < w; ++col) {
      const int c = y[row * w + col] - 16;
      const int d = u[(row / 2) * (w / 2) + col / 2] - 128;
      const int e = v[(row / 2) * (w / 2) + col / 2] - 128;
      // Integer BT.601 limited-range conversion, scaled by 256 and rounded: Y=235, U=V=128 gives
      // (298*219+128)>>8 = 255, white.
      out[col] = qRgb(Clamp((298 * c + 409 * e + 128) >> 8),
                      Clamp((298 * c - 100 * d - 208 * e + 128) >> 8),
                      Clamp((298 * c + 516 * d + 128) >> 8));
    }
  }
  return img;
}

}  // namespace preview_detail

bool PreviewFeed::Offer(const std::uint8_t* i420, int width, int height) {
  // A true earlier value means the last picture is still untaken: the frame is dropped and no
  // FrameReady is posted.
  if (waiting.exchange(true)) return false;
  QImage img = preview_detail::ToRgb(i420, width, height);
  std::lock_guard lock(mu);
  picture = std::move(img);
  return true;
}

QImage PreviewFeed::Take() {
  QImage img = Latest();
  // The next frame is taken once the main thread has turned to this one.
  waiting = false;
  return img;
}

QImage PreviewFeed::Latest() const {
  std::lock_guard lock(mu);
  return picture;
}

Preview::Preview(QWidget* window, std::shared_ptr<PreviewFeed> feed)
    : QWidget(window), feed_(std::move(feed)) {
  setObjectName(QStringLiteral("capturePreview"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_OpaquePaintEvent);
  FitToWindow();
  show();
}

void Preview::FitToWindow() {
  if (parentWidget()) setGeometry(parentWidget()->rect());
}

void Preview::Refresh() {
  shown_ = feed_->Take();
  update();
}

bool Preview::HasPicture() const {
  return !shown_.isNull();
}

void Preview::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QImage& img = shown_;
  if (img.isNull())
    p.fillRect(rect(), Qt::black);
  else
    p.drawImage(rect(), img);
}

}  // namespace cap
