// The library's exports: one capture at a time, run by a thread of its own.
#include <QMetaObject>
#include <QWidget>
#include <atomic>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "outside/cap/cap.h"
#include "outside/cap/devices.h"
#include "outside/cap/framesource.h"
#include "outside/cap/relay.h"

namespace cap {

namespace capture_detail {

enum class GraphEvent { DeviceLost };

// What the capture thread uses: its source, the client's callback, the size, the feed of the
// preview and the relay it sends its news to (queued, so only the main thread runs them).
struct Capture {
  std::unique_ptr<FrameSource> source;
  std::thread thread;
  std::atomic<bool> stop{false};
  std::shared_ptr<PreviewFeed> feed;
  std::unique_ptr<Relay> relay;     // made, used and freed on the main thread
  Relay* relayForThread = nullptr;  // only for queued calls
  bool preview = false;
  QvFrameCallback callback = nullptr;
  int width = 0, height = 0;
};

std::mutex lock;  // the capture and the events
std::unique_ptr<Capture> current;
std::deque<GraphEvent> events;

void Report(Capture& c, GraphEvent e) {
  {
    std::lock_guard l(lock);
    events.push_back(e);
  }
  // The relay lives until the capture is closed, which waits for this thread first.
  QMetaObject::invokeMethod(c.relayForThread, "GraphEvent", Qt::QueuedConnection);
}

void Run(Capture* c) {
  std::vector<std::uint8_t> frame;
  for (;;) {
    const FrameSource::Next next = c->source->NextFrame(frame, c->stop);
    if (next == FrameSource::Next::Stopped) return;
    if (next == FrameSource::Next::Lost) {
      Report(*c, GraphEvent::DeviceLost);
      return;
    }
    c->callback(frame.data(), static_cast<std::int32_t>(frame.size()));
    if (c->preview && c->feed->Offer(frame.data(), c->width, c->height))
      QMetaObject::invokeMethod(c->relayForThread, "FrameReady", Qt::QueuedConnection);
  }
}

// Stops and frees the capture; the thread has ended when this returns.
void Stop(std::unique_ptr<Capture> c) {
  if (!c) return;
  c->stop = true;
  if (c->thread.joinable()) {
    // From the capture's own callback the thread cannot wait for itself; it ends after it.
    if (c->thread.get_id() == std::this_thread::get_id()) {
      c->thread.detach();
      c.release();
      return;
    }
    c->thread.join();
  }
  c->relay.reset();
}

bool ValidSize(std::int32_t w, std::int32_t h) {
  return w >= 16 && h >= 16 && w <= 1920 && h <= 1080 && w % 2 == 0 && h % 2 == 0;
}

}  // namespace capture_detail

}  // namespace cap

using namespace cap::capture_detail;

QVCAP_API std::int32_t qvDSOpen(std::int32_t deviceIndex, std::int32_t width, std::int32_t height,
                                QWidget* preview, QvFrameCallback callback, std::uint32_t* fourcc,
                                std::int32_t* sampleSize, std::int16_t* bitCount) {
  qvDSClose();
  if (!callback) return -4;
  if (!ValidSize(width, height)) return -2;
  const std::vector<cap::Device> devices = cap::ListDevices();
  if (deviceIndex < 0 || deviceIndex >= static_cast<std::int32_t>(devices.size())) return -1;
  const cap::Device& d = devices[static_cast<std::size_t>(deviceIndex)];
  auto c = std::make_unique<Capture>();
  c->source = d.path.empty() ? cap::OpenTestPattern(width, height)
                             : cap::OpenV4l2Camera(d.path, width, height);
  if (!c->source) return -3;
  c->callback = callback;
  c->width = width;
  c->height = height;
  c->feed = std::make_shared<cap::PreviewFeed>();
  c->relay = std::make_unique<cap::Relay>(preview, c->feed);
  c->relayForThread = c->relay.get();
  c->preview = preview != nullptr;
  if (fourcc) *fourcc = kQvFourccI420;
  if (sampleSize) *sampleSize = width * height * 3 / 2;
  if (bitCount) *bitCount = 12;
  c->thread = std::thread(&Run, c.get());
  std::lock_guard l(lock);
  current = std::move(c);
  return 0;
}

QVCAP_API void qvDSClose() {
  std::unique_ptr<Capture> c;
  {
    std::lock_guard l(lock);
    c = std::move(current);
    events.clear();
  }
  Stop(std::move(c));
}

QVCAP_API void qvDSResize() {
  std::lock_guard l(lock);
  if (current && current->relay && current->relay->preview())
    current->relay->preview()->FitToWindow();
}

QVCAP_API bool qvPropertyPage(QWidget* owner) {
  cap::FrameSource* source = nullptr;
  {
    std::lock_guard l(lock);
    if (current) source = current->source.get();
  }
  // Only the main thread opens and closes, and it is here: the source stays meanwhile.
  return source && source->ShowSettings(owner);
}

QVCAP_API void qvHandleGraphEvent() {
  bool lost = false;
  {
    std::lock_guard l(lock);
    for (GraphEvent e : events) lost = lost || e == GraphEvent::DeviceLost;
    events.clear();
  }
  // A lost device delivers nothing more; its capture is ended here, on the main thread.
  if (lost) qvDSClose();
}

QVCAP_API std::int32_t qvDSDeviceCount() {
  return static_cast<std::int32_t>(cap::ListDevices().size());
}

QVCAP_API std::int32_t qvDSDeviceName(std::int32_t index, char* name, std::int32_t size) {
  const std::vector<cap::Device> devices = cap::ListDevices();
  if (index < 0 || index >= static_cast<std::int32_t>(devices.size())) return -1;
  const std::string& n = devices[static_cast<std::size_t>(index)].name;
  if (name && size > 0) {
    const std::size_t len = std::min(n.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(name, n.data(), len);
    name[len] = '\0';
  }
  return static_cast<std::int32_t>(n.size());
}
