#pragma once
// Where the capture's frames come from: the synthetic test pattern or a V4L2 camera. A source
// delivers I420 frames at the size it was opened with; it is used by the capture thread only,
// apart from its settings, which the main thread shows.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace cap {

class FrameSource {
 public:
  enum class Next { Frame, Stopped, Lost };
  virtual ~FrameSource() = default;
  // Waits for the next frame and writes it into `out`; Stopped as soon as `stop` is set, Lost
  // when the device stopped delivering.
  virtual Next NextFrame(std::vector<std::uint8_t>& out, const std::atomic<bool>& stop) = 0;
  // The device's own settings, shown modally over `owner`; false when it has none.
  virtual bool ShowSettings(QWidget* owner) { return false; }
};

std::unique_ptr<FrameSource> OpenTestPattern(int width, int height);
// Null when the device cannot be opened or delivers no format this library converts.
std::unique_ptr<FrameSource> OpenV4l2Camera(const std::string& path, int width, int height);

}  // namespace cap
