#pragma once
// A point in time a blocking wait must not pass, as the milliseconds poll(2) takes.
#include <algorithm>
#include <chrono>

namespace net {

class WaitDeadline {
 public:
  explicit WaitDeadline(int timeoutMs)
      : end_(std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs))) {
  }

  // Milliseconds left, rounded up, never negative (0 = already passed).
  int remainingMs() const {
    const auto left = end_ - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) return 0;
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
  }

 private:
  std::chrono::steady_clock::time_point end_;
};

}  // namespace net
