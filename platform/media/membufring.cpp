/*
 * Reads and writes the shared ring's header words and moves bytes in and out of the ring, wrapping
 * at its end. Put only copies bytes and advances writePos, leaving count for the caller to raise
 * under the mutex. TakeFrame also runs under the mutex: it checks the header and the frame's
 * length first, then moves readPos and count past what it took or skipped.
 */
#include "platform/media/membufring.h"

#include <atomic>
#include <cstring>

namespace media {

std::int32_t MemBufRing::load(int offset) const {
  // atomic_ref needs the word aligned, which the 4-byte aligned base and the multiple-of-4 offsets
  // give; the acquire load pairs with the other side's release store.
  return std::atomic_ref<std::int32_t>(*reinterpret_cast<std::int32_t*>(base_ + offset))
      .load(std::memory_order_acquire);
}

void MemBufRing::store(int offset, std::int32_t v) {
  std::atomic_ref<std::int32_t>(*reinterpret_cast<std::int32_t*>(base_ + offset))
      .store(v, std::memory_order_release);
}

void MemBufRing::Clear() {
  setCount(0);
  setReadPos(0);
  setWritePos(0);
}

bool MemBufRing::Put(const void* data, std::int32_t length) {
  const std::int32_t count = this->count();
  const std::int32_t at = writePos();
  if (length < 0 || count < 0 || count > capacity_ || at < 0 || at >= capacity_) return false;
  if (capacity_ - count < length) return false;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  // Example: capacity 180000, writePos 179990, length 30: first is 10, so 10 bytes go at the end
  // and 20 at the start, and writePos becomes 20.
  const std::int32_t first = capacity_ - at;
  if (length > first) {
    std::memcpy(ring() + at, bytes, static_cast<std::size_t>(first));
    std::memcpy(ring(), bytes + first, static_cast<std::size_t>(length - first));
    setWritePos(length - first);
  } else {
    std::memcpy(ring() + at, bytes, static_cast<std::size_t>(length));
    const std::int32_t next = at + length;
    setWritePos(next == capacity_ ? 0 : next);
  }
  return true;
}

void MemBufRing::copyOut(std::int32_t from, std::int32_t n, char* to) const {
  const std::int32_t first = std::min(n, capacity_ - from);
  std::memcpy(to, ring() + from, static_cast<std::size_t>(first));
  if (n > first) std::memcpy(to + first, ring(), static_cast<std::size_t>(n - first));
}

MemBufRing::Take MemBufRing::TakeFrame(QByteArray* out, std::int32_t maxFrame) {
  const std::int32_t count = this->count();
  const std::int32_t at = readPos();
  if (count < 0 || count > capacity_ || at < 0 || at >= capacity_) {
    // Nothing in this header can be trusted: start again behind what the writer wrote last.
    const std::int32_t w = writePos();
    setReadPos(w >= 0 && w < capacity_ ? w : 0);
    setCount(0);
    if (w < 0 || w >= capacity_) setWritePos(0);
    return Take::Corrupt;
  }
  if (count < 4) return Take::Nothing;
  std::uint8_t len[4];
  copyOut(at, 4, reinterpret_cast<char*>(len));
  // The four length bytes may straddle the ring's end; copyOut joins them before they are read as
  // little-endian.
  const std::int32_t n =
      static_cast<std::int32_t>(std::uint32_t(len[0]) | std::uint32_t(len[1]) << 8 |
                                std::uint32_t(len[2]) << 16 | std::uint32_t(len[3]) << 24);
  if (n <= 0 || n > maxFrame || n > count - 4) {
    // Skip everything the writer has committed; its next frame starts where that ends.
    setReadPos(static_cast<std::int32_t>((std::int64_t(at) + count) % capacity_));
    setCount(0);
    return Take::Corrupt;
  }
  out->resize(n);
  copyOut((at + 4) % capacity_, n, out->data());
  // Example: readPos 179998, count 10, n 4: the length wraps, the payload starts at 2, readPos
  // becomes 6 and count 2; the 64-bit sum keeps the addition from overflowing.
  setReadPos(static_cast<std::int32_t>((std::int64_t(at) + 4 + n) % capacity_));
  setCount(count - 4 - n);
  return Take::Frame;
}

}  // namespace media
