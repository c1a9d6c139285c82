#pragma once
// What the session reads of ENet's own datagrams before ENet does: the header (the peer it is
// for, and its flags), the connection field after it, and the CONNECT that opens a connection.
//
// Both ends of a session put a 4-byte connection field after ENet's header (ENet's checksum
// hook, ConnectionField): the id of the connection a datagram belongs to, 0 before the host
// has answered the connect. ENet drops a datagram whose field is not its peer's connection;
// the session's send hook finds the link a datagram goes to by it.
#include <enet/enet.h>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace peer::enetframe {

// The peer id of datagrams that belong to no connection yet (a CONNECT).
inline constexpr std::uint16_t kNoPeer = ENET_PROTOCOL_MAXIMUM_PEER_ID;
// In the first byte of a datagram that ends in a tag (datagramseal.h): ENet's compression
// flag, which these sessions never use otherwise.
inline constexpr std::uint8_t kTagMark = ENET_PROTOCOL_HEADER_FLAG_COMPRESSED >> 8;

struct Head {
  std::uint16_t peer = kNoPeer;  // the receiver's peer id
  std::size_t size = 0;          // of the header and the connection field
  std::uint32_t connection = 0;  // as it stands on the wire
  bool tagged = false;           // it carries kTagMark
};
// The header of a datagram of this session's form; nothing when it is too short for one.
std::optional<Head> ReadHead(const std::uint8_t* data, std::size_t size);
// The connect id of a datagram that opens a connection: for no peer, and with a whole
// CONNECT as its first command. Nothing for anything else.
std::optional<std::uint32_t> ConnectIdOf(const std::uint8_t* data, std::size_t size);

// ENet's checksum hook in its plain form: the connection field as ENet put it in, on the way
// out (the header buffer ends in it) and on the way in (one buffer, the whole datagram).
enet_uint32 ENET_CALLBACK ConnectionField(const ENetBuffer* buffers, std::size_t count);

}  // namespace peer::enetframe
