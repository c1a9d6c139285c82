#pragma once
// Authenticates whole datagrams of a link, ENet's own commands included: each datagram the
// session sends to a link that holds the exchange's keys ends in a count and a
// ChaCha20-Poly1305 tag over everything before it (its header, its connection field and all
// its commands), under a key of its own per direction. The receiving side checks the tag
// before ENet reads the datagram, so a disconnect, an acknowledgement or a piece of a message
// that someone else made, changed or sent again never reaches ENet once the link tags.
//
// A link starts to tag once each side knows the other holds the call's secret: the dialler
// once the host's Accept opened (its Confirm is the first tagged datagram), the host once a
// tagged datagram from the dialler opened. From then on each side takes nothing untagged;
// both are there when either admits the other. A tagged datagram carries a mark in its first
// byte (enetframe.h), so that an untagged one is never mistaken for one whose tag failed.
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
