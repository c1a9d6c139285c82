#pragma once
// Authenticates whole datagrams of a link, ENet's own commands included: each datagram the
// session sends to a link that holds the exchange's keys ends in a count and a
// ChaCha20-Poly1305 tag over everything before it (its header, its connection field and all
// its commands), under a key of its own per direction. The receiving side checks the tag
// before ENet reads the datagram, so a disconnect, an acknowledgement or a piece of a message
// that someone else made, changed or sent again never reaches ENet once the link tags.
//
// A link starts to tag when both sides hold the keys: the dialler once it has the host's
// Challenge, the host once a tagged datagram from the dialler has opened. A side takes
// untagged datagrams from the other only until the first tagged one opened; from then on it
// takes nothing else. Both sides tag before either admits the other.
#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/peer/handshake.h"

namespace peer {

class DatagramSeal {
 public:
  static constexpr std::size_t kCountSize = 8;
  static constexpr std::size_t kTrailer = kCountSize + handshake::kTagSize;
  // Datagrams may arrive out of order by this many and still open.
  static constexpr std::uint64_t kWindow = 256;

  DatagramSeal(const handshake::Key& sendKey, const handshake::Key& receiveKey);
  ~DatagramSeal();
  DatagramSeal(const DatagramSeal&) = delete;
  DatagramSeal& operator=(const DatagramSeal&) = delete;

  // Appends the trailer to the `size` bytes at `data`, which has room for kTrailer more; the
  // new size.
  std::size_t Seal(std::uint8_t* data, std::size_t size);
  enum class Outcome { Opened, Forged, Replayed };
  // Whether the `size` bytes at `data` end in a trailer that opens under the receiving key
  // with a count not seen before; Opened marks the count seen. The datagram without its
  // trailer is `size - kTrailer` bytes.
  Outcome Open(const std::uint8_t* data, std::size_t size);

  // What this side does: tag its own datagrams, and take only tagged ones.
  bool sending = false;
  bool receiving = false;

 private:
  handshake::Key send_{};
  handshake::Key receive_{};
  std::uint64_t sent_ = 0;
  std::uint64_t highest_ = 0;                       // the highest count opened
  std::array<std::uint64_t, kWindow / 64> seen_{};  // counts highest_ - i opened, bit i
};

}  // namespace peer
