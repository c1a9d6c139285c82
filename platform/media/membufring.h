#pragma once
// The ring of the shared frame buffer as both sides see it: the 32-byte header and the ring
// of `capacity` bytes behind it. The writer (the client) and the reader (the player's source)
// live in different processes and use these functions on the same mapping.
//
//   offset  0  16 bytes reserved, zero
//   offset 16  i32 count     bytes written and not yet read (changed under the mutex)
//   offset 20  i32 readPos   ring offset of the next byte to read (the reader's)
//   offset 24  i32 writePos  ring offset of the next byte to write (the writer's)
//   offset 28  4 bytes reserved
//   offset 32  the ring
//
// A frame in the ring is i32 n (little-endian) and n bytes; both wrap at the ring's end.
// The header words are read and written as atomics, since the other side changes them.
#include <QByteArray>
#include <cstddef>
#include <cstdint>

namespace media {

inline constexpr std::int32_t kMemBufHeaderSize = 32;
inline constexpr std::int32_t kMemBufCapacity = 180000;
// The largest frame the reader takes: the compressor's own limit.
inline constexpr std::int32_t kMaxBufferedFrame = 88000;

// The header and ring of one mapping. `base` is the mapping's first byte (4-byte aligned).
class MemBufRing {
 public:
  MemBufRing(std::uint8_t* base, std::int32_t capacity) : base_(base), capacity_(capacity) {}

  std::int32_t capacity() const { return capacity_; }
  std::int32_t count() const { return load(16); }
  std::int32_t readPos() const { return load(20); }
  std::int32_t writePos() const { return load(24); }
  void setCount(std::int32_t v) { store(16, v); }
  void setReadPos(std::int32_t v) { store(20, v); }
  void setWritePos(std::int32_t v) { store(24, v); }

  // Zeroes the three counters (the caller holds the mutex).
  void Clear();

  // Copies `length` bytes at writePos (wrapping) and advances writePos; the count is not
  // changed (the caller adds `length` under the mutex). False, with nothing written, when the
  // bytes do not fit or the header is not one this writer could have left.
  bool Put(const void* data, std::int32_t length);

  enum class Take {
    Frame,    // one frame taken into `out`
    Nothing,  // fewer than the 4 bytes of a length are waiting
    Corrupt,  // the header or the length cannot be right: everything waiting was skipped
  };
  // Takes the frame at readPos (the caller holds the mutex): checks every word against the
  // ring first, since the ring's content comes from another process. A frame of more than
  // `maxFrame` bytes, or one longer than what is waiting, counts as corrupt.
  Take TakeFrame(QByteArray* out, std::int32_t maxFrame = kMaxBufferedFrame);

 private:
  std::int32_t load(int offset) const;
  void store(int offset, std::int32_t v);
  std::uint8_t* ring() const { return base_ + kMemBufHeaderSize; }
  void copyOut(std::int32_t from, std::int32_t n, char* to) const;

  std::uint8_t* base_;
  std::int32_t capacity_;
};

}  // namespace media
