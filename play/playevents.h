#pragma once
// The events a running player reports: kept in a queue until the client takes them, each
// announced by an event of type 0x83EA posted to the notify window. Any thread may add one.
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

namespace play {

enum PlayEventCode : std::int32_t {
  kEventFirstPicture = 1,  // the first decoded picture is shown (p1 width, p2 height)
  kEventRingSkipped = 2,   // the buffer held something no writer writes; it was skipped
  kEventFrameRefused = 3,  // a frame did not decode; pictures resume at the next key frame
};

struct PlayEvent {
  std::int32_t code = 0;
  std::intptr_t p1 = 0;
  std::intptr_t p2 = 0;
};

class PlayEvents {
 public:
  // Where the announcements go (null: none). Main thread.
  void SetNotifyWindow(QObject* window, unsigned message);
  void Add(PlayEvent e);
  // The oldest event; false when there is none.
  bool GetEvent(PlayEvent* e);
  std::int32_t FreeEventParams(const PlayEvent&) { return 0; }
  void Clear();

 private:
  struct Target {
    QPointer<QObject> window;  // read on the main thread only
    unsigned message = 0;
  };
  std::mutex mu_;
  std::deque<PlayEvent> queue_;
  std::shared_ptr<Target> target_;  // replaced, never changed, under mu_
};

}  // namespace play
