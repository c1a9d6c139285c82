// The reading side of the shared frame buffer, facing whatever another process left in the
// mapping. Layout: [capacity byte][header words count, readPos, writePos: 3 x i32][ring],
// the ring holding what is left (at least 1 byte). The reader then takes frames until the
// ring says there is nothing, and the writer puts a frame after each: neither may read or
// write outside the mapping, and every frame taken must fit what the header said waited.
#include <cstring>
#include <vector>

#include "fuzz/fuzzsupport.h"
#include "platform/media/membufring.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size < 14) return 0;
  const std::int32_t capacity = static_cast<std::int32_t>(std::min<size_t>(size - 13, 4096));
  // The mapping in a buffer of its own exact size, so that any access past it is caught.
  std::vector<std::uint8_t> mapping(static_cast<size_t>(media::kMemBufHeaderSize + capacity));
  std::memcpy(mapping.data() + 16, data + 1, 12);
  const size_t ringBytes = std::min<size_t>(size - 13, static_cast<size_t>(capacity));
  std::memcpy(mapping.data() + media::kMemBufHeaderSize, data + 13, ringBytes);
  media::MemBufRing ring(mapping.data(), capacity);
  const std::int32_t maxFrame = 1 + data[0] * 16;
  QByteArray frame;
  for (int step = 0; step < 64; ++step) {
    const std::int32_t before = ring.count();
    const auto t = ring.TakeFrame(&frame, maxFrame);
    if (t == media::MemBufRing::Take::Frame) {
      FUZZ_CHECK(frame.size() > 0 && frame.size() <= maxFrame);
      FUZZ_CHECK(ring.count() == before - 4 - frame.size());
    }
    if (t == media::MemBufRing::Take::Corrupt) FUZZ_CHECK(ring.count() == 0);
    FUZZ_CHECK(ring.readPos() >= 0 && ring.readPos() < capacity);
    // The writer keeps going whatever the reader found.
    std::uint8_t put[8] = {4, 0, 0, 0, 1, 2, 3, 4};
    if (ring.Put(put, 8)) ring.setCount(ring.count() + 8);
    FUZZ_CHECK(ring.count() >= 0 && ring.count() <= capacity);
  }
  return 0;
}
