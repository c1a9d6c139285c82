#pragma once
// Seals every message of an admitted link with ChaCha20-Poly1305 (IETF) under a key for each
// direction. Each channel counts its own packets; the count travels in front of the sealed
// bytes and makes the nonce, so a packet opens only once and only on the channel it was sent
// on. ENet keeps each channel in order, so a count that is not above the last one opened is a
// replay (or an injected copy) and is dropped, as is a packet that does not open.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/peer/handshake.h"

namespace peer {

class Sealer {
 public:
  static constexpr std::size_t kCounterSize = 8;
  static constexpr std::size_t kOverhead = kCounterSize + handshake::kTagSize;
  static constexpr int kChannels = 4;

  Sealer(const handshake::Key& sendKey, const handshake::Key& receiveKey);
  ~Sealer();
  Sealer(const Sealer&) = delete;
  Sealer& operator=(const Sealer&) = delete;

  // Writes the sealed form of `size` bytes (size + kOverhead bytes) at `out`.
  void Seal(int channel, const std::uint8_t* data, std::size_t size, std::uint8_t* out);
  enum class Outcome { Opened, Unopened, Replayed };
  // The plain bytes of a sealed packet into `out` when it opens.
  Outcome Open(int channel, const std::uint8_t* data, std::size_t size,
               std::vector<std::uint8_t>* out);

 private:
  handshake::Key send_{};
  handshake::Key receive_{};
  std::array<std::uint64_t, kChannels> sent_{};
  std::array<std::uint64_t, kChannels> opened_{};
};

}  // namespace peer
