// The synthetic camera: test-pattern frames at a steady rate, numbered from 0.
#include <chrono>
#include <thread>

#include "outside/cap/framesource.h"
#include "outside/cap/testpattern.h"

namespace cap {

namespace testsource_detail {

class TestPatternSource : public FrameSource {
 public:
  TestPatternSource(int width, int height)
      : width_(width), height_(height), next_(std::chrono::steady_clock::now()) {}

  Next NextFrame(std::vector<std::uint8_t>& out, const std::atomic<bool>& stop) override {
    // Sleeps in short steps, so that a close does not wait for a whole frame period.
    while (std::chrono::steady_clock::now() < next_) {
      if (stop.load()) return Next::Stopped;
      const auto left = next_ - std::chrono::steady_clock::now();
      std::this_thread::sleep_for(
          std::min<std::chrono::steady_clock::duration>(left, std::chrono::milliseconds(5)));
    }
    if (stop.load()) return Next::Stopped;
    DrawTestPattern(number_++, width_, height_, out);
    next_ += std::chrono::microseconds(1000000 / kPatternFps);
    return Next::Frame;
  }

 private:
  int width_, height_;
  std::uint32_t number_ = 0;
  std::chrono::steady_clock::time_point next_;
};

}  // namespace testsource_detail

std::unique_ptr<FrameSource> OpenTestPattern(int width, int height) {
  return std::make_unique<testsource_detail::TestPatternSource>(width, height);
}

}  // namespace cap
