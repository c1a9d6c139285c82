#pragma once
// The formats by which the server tells one party of a call where the other one is: the
// 4-byte token that marks a party's datagrams and the 26-byte address block.
// Integers little-endian; IPv4 addresses in network byte order, as on the wire.
#include <QByteArray>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/net/ipv4.h"

// 4 opaque bytes chosen by the server; only copied and compared byte for byte.
struct PunchToken {
  static constexpr int kSize = 4;
  std::array<char, kSize> bytes{};

  // The first 4 bytes of `data`; nothing when there are fewer.
  static std::optional<PunchToken> parse(const char* data, qsizetype size);
  static std::optional<PunchToken> parse(const QByteArray& data) {
    return parse(data.constData(), data.size());
  }
  QByteArray toBytes() const { return QByteArray(bytes.data(), kSize); }
  // Whether `data` starts with this token.
  bool matches(const char* data, qsizetype size) const;
  bool operator==(const PunchToken&) const = default;
};

// What the server knows of the other party of a call.
struct PeerAddressBlock {
  static constexpr int kSize = 26;

  std::int32_t peerNumber = 0;  // not used: the number comes from the frame
  std::uint32_t publicIP = 0;   // as the server sees it, network order
  std::uint32_t privateIP = 0;  // the party's own LAN address, network order
  std::uint16_t publicPort = 0;
  std::uint16_t privatePort = 0;
  std::uint16_t socksPort = 0;  // the party's fixed video port, 0 = none
  PunchToken token;

  // The first 26 bytes of `data`; nothing for a shorter block.
  static std::optional<PeerAddressBlock> parse(const char* data, qsizetype size);
  static std::optional<PeerAddressBlock> parse(const QByteArray& data) {
    return parse(data.constData(), data.size());
  }
  QByteArray toBytes() const;

  // A party behind an address translation without a fixed video port cannot be reached from
  // outside without help.
  bool reachableFromOutside() const { return socksPort != 0 || publicIP == privateIP; }
  // Network-order address to the socket layer's form.
  static net::Ipv4Address address(std::uint32_t networkOrder);
  bool operator==(const PeerAddressBlock&) const = default;
};

// The party's addresses in host order, for the peer session: the public one and the private
// one (once when they are the same). Both may come or answer from any port.
std::vector<std::uint32_t> PeerHostsOf(const PeerAddressBlock& block);
