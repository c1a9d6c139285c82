#pragma once
// The reading side of the shared frame buffer: opens the objects of a buffer by its name and
// takes one frame per count of its semaphore. Whatever the ring holds comes from another
// process and is checked before it is used. One thread at a time.
#include <QByteArray>
#include <QString>
#include <memory>

#include "platform/media/membufring.h"
#include "platform/media/namedsemaphore.h"
#include "platform/media/sharedmemory.h"

namespace media {

class MemBufReader {
 public:
  // Opens the buffer `name` of `capacity` bytes; valid() tells whether it is there.
  explicit MemBufReader(const QString& name, std::int32_t capacity = kMemBufCapacity);
  bool valid() const { return ring_ != nullptr; }

  enum class Result {
    Frame,    // `out` holds the next frame
    Timeout,  // no frame was signalled within the time
    Stale,    // a count without a frame behind it (the ring was emptied meanwhile)
    Corrupt,  // the ring held something no writer writes; it was skipped
  };
  // Waits at most `timeoutMs` for a frame and takes it.
  Result Read(int timeoutMs, QByteArray* out);

 private:
  NamedSemaphore mutex_;
  NamedSemaphore frames_;
  SharedMemory mapping_;
  std::unique_ptr<MemBufRing> ring_;
};

}  // namespace media
