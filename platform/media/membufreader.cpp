#include "platform/media/membufreader.h"

#include "platform/media/membuf.h"

namespace media {

MemBufReader::MemBufReader(const QString& name, std::int32_t capacity) {
  mutex_ = NamedSemaphore::Open(MemBufMutexName(name), 1);
  frames_ = NamedSemaphore::Open(MemBufSemaphoreName(name), kMemBufMaxSignals);
  mapping_ = SharedMemory::Open(MemBufMappingName(name),
                                static_cast<std::size_t>(capacity) + kMemBufHeaderSize);
  if (mutex_.valid() && frames_.valid() && mapping_.valid())
    ring_ = std::make_unique<MemBufRing>(mapping_.data(), capacity);
}

MemBufReader::Result MemBufReader::Read(int timeoutMs, QByteArray* out) {
  if (!ring_ || !frames_.TimedWait(timeoutMs)) return Result::Timeout;
  mutex_.Wait();
  const MemBufRing::Take t = ring_->TakeFrame(out);
  mutex_.Post();
  switch (t) {
    case MemBufRing::Take::Frame:
      return Result::Frame;
    case MemBufRing::Take::Nothing:
      return Result::Stale;
    default:
      return Result::Corrupt;
  }
}

}  // namespace media
