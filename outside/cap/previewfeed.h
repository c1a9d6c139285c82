#pragma once
// What the capture thread hands the preview: the latest frame, converted, under a lock of its
// own. The thread touches no widget: the frame goes in here, and its news reaches the main
// thread through the capture's relay (relay.h), which alone knows the widgets.
#include <QImage>
#include <atomic>
#include <cstdint>
#include <mutex>

namespace cap {

struct PreviewFeed {
  // Capture thread: converts and keeps `i420`; false (nothing kept) while the frame before
  // still waits for the main thread.
  bool Offer(const std::uint8_t* i420, int width, int height);
  // Main thread: the frame to paint, and the next one may come.
  QImage Take();
  QImage Latest() const;

  mutable std::mutex mu;
  QImage picture;
  std::atomic<bool> waiting{false};
};

}  // namespace cap
