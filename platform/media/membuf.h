#pragma once
// The shared frame buffer of received video (the writer's side): a named shared-memory ring
// that the player's source reads in another thread or process. Named after `name` (the
// client's process id in decimal): the mutex "/<name>", the semaphore "/<name>sem" (one
// count per frame written, at most 1600) and the mapping "/<name>mem" of capacity + 32 bytes.
// Every object is made fresh and for the user alone, and goes with the buffer. Main thread.
#include <QString>
#include <cstdint>
#include <memory>

#include "platform/media/membufring.h"
#include "platform/media/namedsemaphore.h"
#include "platform/media/sharedmemory.h"

namespace media {

inline constexpr int kMemBufMaxSignals = 1600;

// The three object names of a buffer called `name`.
std::string MemBufMutexName(const QString& name);
std::string MemBufSemaphoreName(const QString& name);
std::string MemBufMappingName(const QString& name);

class MemBuf {
 public:
  MemBuf(const QString& name, std::int32_t capacity = kMemBufCapacity);
  ~MemBuf();
  MemBuf(const MemBuf&) = delete;
  MemBuf& operator=(const MemBuf&) = delete;

  // Whether every object could be made; a buffer that could not takes nothing.
  bool valid() const { return ring_ != nullptr; }
  const QString& name() const { return name_; }
  std::int32_t capacity() const { return capacity_; }

  // Empties the ring under the mutex, and takes back the counts of frames not yet read, so
  // that a reader never takes a count for a frame that is no longer there.
  void Reset();
  void Lock();
  void Unlock();
  // One count for a frame written; false when the reader is already 1600 frames behind.
  bool Signal();
  // Copies `length` bytes into the ring: 0, or -1 when they do not fit (nothing written).
  int Write(const void* data, std::int32_t length);
  // Bytes written and not yet read (read without the mutex).
  std::int32_t Count() const;

  // The header, for tests and the reader in this process.
  MemBufRing* ring() const { return ring_.get(); }

 private:
  QString name_;
  std::int32_t capacity_;
  NamedSemaphore mutex_;
  NamedSemaphore frames_;
  SharedMemory mapping_;
  std::unique_ptr<MemBufRing> ring_;
};

}  // namespace media
