#include "platform/media/membuf.h"

#include <cstring>

namespace media {

std::string MemBufMutexName(const QString& name) {
  return "/" + name.toStdString();
}
std::string MemBufSemaphoreName(const QString& name) {
  return "/" + name.toStdString() + "sem";
}
std::string MemBufMappingName(const QString& name) {
  return "/" + name.toStdString() + "mem";
}

MemBuf::MemBuf(const QString& name, std::int32_t capacity) : name_(name), capacity_(capacity) {
  mutex_ = NamedSemaphore::Create(MemBufMutexName(name), 1, 1);
  frames_ = NamedSemaphore::Create(MemBufSemaphoreName(name), 0, kMemBufMaxSignals);
  mapping_ = SharedMemory::Create(MemBufMappingName(name),
                                  static_cast<std::size_t>(capacity) + kMemBufHeaderSize);
  if (!mutex_.valid() || !frames_.valid() || !mapping_.valid()) return;
  std::memset(mapping_.data(), 0, kMemBufHeaderSize);
  ring_ = std::make_unique<MemBufRing>(mapping_.data(), capacity);
  Reset();
}

MemBuf::~MemBuf() = default;

void MemBuf::Reset() {
  if (!ring_) return;
  Lock();
  ring_->Clear();
  frames_.Drain();
  Unlock();
}

void MemBuf::Lock() {
  mutex_.Wait();
}
void MemBuf::Unlock() {
  mutex_.Post();
}

bool MemBuf::Signal() {
  return frames_.Post();
}

int MemBuf::Write(const void* data, std::int32_t length) {
  if (!ring_ || !ring_->Put(data, length)) return -1;
  Lock();
  ring_->setCount(ring_->count() + length);
  Unlock();
  return 0;
}

std::int32_t MemBuf::Count() const {
  return ring_ ? ring_->count() : 0;
}

}  // namespace media
