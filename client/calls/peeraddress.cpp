/*
 * Reads and writes a peer's fixed address block: the peer number at offset 0, the public and
 * private IPs at 4 and 8 in network order, four unused bytes, the public, private and socks ports
 * at 16, 18 and 20, and the token at 22.
 */
#include "client/calls/peeraddress.h"

#include <QtEndian>
#include <cstring>

#include "platform/util/bytes.h"

std::optional<PunchToken> PunchToken::parse(const char* data, qsizetype size) {
  if (!data || size < kSize) return std::nullopt;
  PunchToken t;
  std::memcpy(t.bytes.data(), data, kSize);
  return t;
}

bool PunchToken::matches(const char* data, qsizetype size) const {
  // Longer data also matches; HolePunch::Datagram demands the exact size itself.
  return data && size >= kSize && std::memcmp(data, bytes.data(), kSize) == 0;
}

std::optional<PeerAddressBlock> PeerAddressBlock::parse(const char* data, qsizetype size) {
  if (!data || size < kSize) return std::nullopt;
  util::ByteReader r(data, kSize);
  PeerAddressBlock b;
  b.peerNumber = r.i32();
  b.publicIP = r.raw32();
  b.privateIP = r.raw32();
  r.skip(4);
  b.publicPort = r.u16();
  b.privatePort = r.u16();
  b.socksPort = r.u16();
  b.token = *PunchToken::parse(data + 22, 4);
  return b;
}

QByteArray PeerAddressBlock::toBytes() const {
  util::ByteWriter w(kSize);
  w.i32(peerNumber).raw32(publicIP).raw32(privateIP).zeros(4);
  w.u16(publicPort).u16(privatePort).u16(socksPort).bytes(token.toBytes());
  return w.take();
}

net::Ipv4Address PeerAddressBlock::address(std::uint32_t networkOrder) {
  return net::Ipv4Address(qFromBigEndian(networkOrder));
}

std::vector<std::uint32_t> PeerHostsOf(const PeerAddressBlock& block) {
  std::vector<std::uint32_t> hosts;
  // Zero addresses are skipped, and a private address equal to the public one is listed once; the
  // results are in host order.
  for (const std::uint32_t ip : {block.publicIP, block.privateIP})
    if (ip != 0 && (hosts.empty() || hosts.front() != qFromBigEndian(ip)))
      hosts.push_back(qFromBigEndian(ip));
  return hosts;
}
