#include "client/calls/peerpacket.h"

#include <cstring>

#include "platform/util/bytes.h"

namespace peerpacket_detail {

QByteArray WithHeader(std::int32_t type, std::size_t header, const char* payload, std::int32_t n) {
  QByteArray out(static_cast<qsizetype>(header) + n, '\0');
  std::memcpy(out.data(), &type, 4);
  if (n > 0) std::memcpy(out.data() + header, payload, static_cast<std::size_t>(n));
  return out;
}

bool Fits(const char* payload, std::int32_t n, std::int32_t room) {
  return n >= 0 && n <= room && (n == 0 || payload);
}

}  // namespace peerpacket_detail

using peerpacket_detail::Fits;
using peerpacket_detail::WithHeader;

QByteArray BuildPeerAudioPacket(const char* frames, std::int32_t n) {
  if (!Fits(frames, n, kMaxPeerAudioBytes)) return {};
  QByteArray out = WithHeader(PeerAudioPacketType, kPeerAudioHeader, frames, n);
  const auto n16 = static_cast<std::uint16_t>(n);
  std::memcpy(out.data() + 4, &n16, 2);
  return out;
}

QByteArray BuildPeerVideoPacket(std::uint8_t mode, const char* frame, std::int32_t n) {
  if (!Fits(frame, n, kMaxPeerBulkBytes)) return {};
  QByteArray out = WithHeader(PeerVideoPacketType, kPeerVideoHeader, frame, n);
  std::memcpy(out.data() + 4, &n, 4);
  out.append(static_cast<char>(mode));
  return out;
}

QByteArray BuildPeerCommandPacket(const char* command, std::int32_t n) {
  if (!Fits(command, n, kMaxPeerCommandBytes)) return {};
  QByteArray out = WithHeader(PeerCommandPacketType, kPeerCommandHeader, command, n);
  const auto n16 = static_cast<std::uint16_t>(n);
  std::memcpy(out.data() + 4, &n16, 2);
  return out;
}

QByteArray BuildPeerDataPacket(char kind, const char* data, std::int32_t n) {
  if (!Fits(data, n, kMaxPeerBulkBytes)) return {};
  QByteArray out = WithHeader(PeerDataPacketType, kPeerDataHeader, data, n);
  out[4] = kind;
  std::memcpy(out.data() + 5, &n, 4);
  return out;
}

std::optional<RemoteMouseCommand> ReadRemoteMouseCommand(const char* command, std::int32_t n) {
  if (!command || n != kRemoteMouseCommandSize || command[0] != 'R' || command[1] != 'm')
    return std::nullopt;
  util::ByteReader r(command + 2, kRemoteMouseCommandSize - 2);
  RemoteMouseCommand m;
  m.message = r.u32();
  m.x = r.i32();
  m.y = r.i32();
  return m;
}

PeerPacketView ReadPeerPacket(const char* data, std::size_t size) {
  PeerPacketView v;
  if (!data || size < 4) return v;
  util::ByteReader r(data, static_cast<qsizetype>(size));
  v.type = r.i32();
  // The payload's length as the header states it, unsigned, and the header's own size.
  std::uint64_t n = 0;
  std::size_t header = 0;
  switch (v.type) {
    case PeerAudioPacketType:
      header = kPeerAudioHeader;
      n = r.u16();
      break;
    case PeerCommandPacketType:
      header = kPeerCommandHeader;
      n = r.u16();
      break;
    case PeerVideoPacketType:
      header = kPeerVideoHeader + 1;
      n = static_cast<std::uint32_t>(r.i32());
      break;
    case PeerDataPacketType:
      header = kPeerDataHeader;
      v.kind = static_cast<char>(r.u8());
      n = static_cast<std::uint32_t>(r.i32());
      break;
    default:
      v.verdict = PeerPacketVerdict::Unknown;
      return v;
  }
  if (!r.ok() || size < header || n > size - header) {
    v.verdict =
        v.type == PeerVideoPacketType ? PeerPacketVerdict::DropVideo : PeerPacketVerdict::Drop;
    return v;
  }
  v.n = static_cast<std::int32_t>(n);
  v.payload = data + (v.type == PeerVideoPacketType ? kPeerVideoHeader : header);
  if (v.type == PeerVideoPacketType) v.mode = static_cast<std::uint8_t>(data[kPeerVideoHeader + n]);
  v.verdict = PeerPacketVerdict::Post;
  if (v.type == PeerCommandPacketType && v.n >= 2 && v.payload[0] == 'R' && v.payload[1] == 'm') {
    // A mouse command of any other length is dropped rather than read past its end.
    const auto mouse = ReadRemoteMouseCommand(v.payload, v.n);
    if (!mouse) {
      v.verdict = PeerPacketVerdict::Drop;
      return v;
    }
    v.mouse = *mouse;
    v.verdict = PeerPacketVerdict::RemoteMouse;
  }
  return v;
}
