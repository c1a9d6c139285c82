#pragma once
// Where a shared screen's pixels come from: the primary screen in device pixels, read as
// indices into the fixed screen palette. Its area lies somewhere in the display's whole
// screen (a second monitor to the left puts it to the right of 0); what a peer sees and
// points at is the area alone, from its top-left corner. The program reads the X server's root
// window; tests use FakeScreenSource. Main thread only.
#include <QRect>
#include <QSize>
#include <cstdint>
#include <memory>
#include <vector>

namespace media {

class ScreenSource {
 public:
  virtual ~ScreenSource() = default;
  // The shared area now, in the display's coordinates; empty when there is no screen to read.
  virtual QRect Area() = 0;
  QSize Size() { return Area().size(); }
  // Reads the area's top-left width x height pixels into `indices` (rows of `width` bytes).
  // Pixels the screen no longer has (it shrank) are 0. False when nothing could be read.
  virtual bool Grab(std::uint8_t* indices, int width, int height) = 0;
};

// A screen whose indices the test sets.
class FakeScreenSource : public ScreenSource {
 public:
  explicit FakeScreenSource(QSize size = QSize(320, 240))
      : size_(size), pixels_(static_cast<std::size_t>(size.width() * size.height())) {}
  QRect Area() override { return QRect(origin, size_); }
  bool Grab(std::uint8_t* indices, int width, int height) override {
    ++grabs;
    if (failGrab) return false;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) indices[y * width + x] = Pixel(x, y);
    return true;
  }
  std::uint8_t Pixel(int x, int y) const {
    if (x >= size_.width() || y >= size_.height()) return 0;
    return pixels_[static_cast<std::size_t>(y * size_.width() + x)];
  }
  void SetPixel(int x, int y, std::uint8_t v) {
    pixels_[static_cast<std::size_t>(y * size_.width() + x)] = v;
  }
  std::vector<std::uint8_t>& Pixels() { return pixels_; }
  QPoint origin;
  bool failGrab = false;
  int grabs = 0;

 private:
  QSize size_;
  std::vector<std::uint8_t> pixels_;
};

// The X server's screen (its own connection); null without a display.
std::unique_ptr<ScreenSource> MakeX11ScreenSource();

}  // namespace media
