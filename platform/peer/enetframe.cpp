/*
 * Reads ENet's big-endian 16-bit header field straight from the datagram bytes: the peer id, the
 * flags, and the connection field that follows. It also hands that same field back to ENet as its
 * checksum, so ENet's own comparison ties each datagram to its connection.
 */
#include "platform/peer/enetframe.h"

#include <QtEndian>
#include <cstddef>
#include <cstring>

namespace peer::enetframe {

namespace enetframe_detail {

constexpr std::size_t kShortHeader = offsetof(ENetProtocolHeader, sentTime);
constexpr std::size_t kFieldSize = sizeof(enet_uint32);

}  // namespace enetframe_detail

using enetframe_detail::kFieldSize;
using enetframe_detail::kShortHeader;

std::optional<Head> ReadHead(const std::uint8_t* data, std::size_t size) {
  if (!data || size < kShortHeader) return std::nullopt;
  const std::uint16_t field = qFromBigEndian<std::uint16_t>(data);
  Head h;
  h.peer = field & ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK);
  // Example: with the sent-time flag the header is 4 bytes and the field ends at byte 8; without
  // the flag the header is 2 bytes and the field ends at byte 6.
  h.size =
      ((field & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? sizeof(ENetProtocolHeader) : kShortHeader) +
      kFieldSize;
  if (size < h.size) return std::nullopt;
  std::memcpy(&h.connection, data + h.size - kFieldSize, kFieldSize);
  // The mark lies in the high byte of the big-endian field, which is the datagram's first byte.
  h.tagged = data[0] & kTagMark;
  return h;
}

std::optional<std::uint32_t> ConnectIdOf(const std::uint8_t* data, std::size_t size) {
  const auto h = ReadHead(data, size);
  if (!h || h->peer != kNoPeer || size < h->size + sizeof(ENetProtocolConnect)) return std::nullopt;
  const std::uint8_t* c = data + h->size;
  // Only the low command bits are compared, so a CONNECT that carries flag bits still counts.
  if ((c[0] & ENET_PROTOCOL_COMMAND_MASK) != ENET_PROTOCOL_COMMAND_CONNECT) return std::nullopt;
  std::uint32_t id = 0;
  std::memcpy(&id, c + offsetof(ENetProtocolConnect, connectID), sizeof id);
  return id;
}

enet_uint32 ENET_CALLBACK ConnectionField(const ENetBuffer* buffers, std::size_t count) {
  enet_uint32 field = 0;
  if (!buffers || count == 0) return field;
  const auto* head = static_cast<const std::uint8_t*>(buffers[0].data);
  // More than one buffer means ENet is sending; a received datagram comes as a single buffer.
  if (count > 1) {
    // Going out: the header buffer ends in the field.
    if (buffers[0].dataLength >= kFieldSize)
      std::memcpy(&field, head + buffers[0].dataLength - kFieldSize, kFieldSize);
    return field;
  }
  // A datagram too short for a header gives 0.
  if (const auto h = ReadHead(head, buffers[0].dataLength)) field = h->connection;
  return field;
}

}  // namespace peer::enetframe
