#pragma once
// The packets the two clients of a call exchange over the peer session: speech, video frames,
// commands and bulk data. Little-endian and packed, the type (i32) first:
//
//   2 PeerAudioPacket    u16 n at 4, n bytes of 10-byte speech frames at 6      n + 6
//   3 PeerVideoPacket    i32 n at 4, n bytes of one frame at 8, mode at 8 + n   n + 9
//   4 PeerCommandPacket  u16 n at 4, one PeerCommand of n bytes at 6            n + 6
//   5 PeerDataPacket     kind at 4 ('S' screen, 'F' file), i32 n at 5, n at 9   n + 9
//
// A received packet is taken only when it holds its whole header and its n bytes; n is
// compared as an unsigned number, so a negative n never fits.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <optional>

enum PeerPacketType : std::int32_t {
  PeerAudioPacketType = 2,
  PeerVideoPacketType = 3,
  PeerCommandPacketType = 4,
  PeerDataPacketType = 5,
};

// The bytes before the payload, and the room the two fixed-size senders have for it.
inline constexpr std::size_t kPeerAudioHeader = 6;
inline constexpr std::size_t kPeerVideoHeader = 8;  // the mode byte follows the frame
inline constexpr std::size_t kPeerCommandHeader = 6;
inline constexpr std::size_t kPeerDataHeader = 9;
inline constexpr std::int32_t kMaxPeerAudioBytes = 1022;
inline constexpr std::int32_t kMaxPeerCommandBytes = 1798;
// Video and data packets are limited only by what the session carries in one message.
inline constexpr std::int32_t kMaxPeerBulkBytes = 4 * 1024 * 1024 - 64;

inline constexpr char kPeerDataScreen = 'S';
inline constexpr char kPeerDataFile = 'F';

// "Rm": a remote mouse event, played on the receiving worker thread at once.
inline constexpr std::int32_t kRemoteMouseCommandSize = 14;
struct RemoteMouseCommand {
  std::uint32_t message = 0;  // the window message of the mouse event
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// The mode byte of a video packet: the size mode twice, and bit 0 for a frame that is not a
// key frame.
inline std::uint8_t PeerVideoMode(int sizeMode, bool notKeyFrame) {
  return static_cast<std::uint8_t>((sizeMode << 1) | (notKeyFrame ? 1 : 0));
}

// Each builder gives nothing for an n it cannot carry (negative, or above its room).
QByteArray BuildPeerAudioPacket(const char* frames, std::int32_t n);
QByteArray BuildPeerVideoPacket(std::uint8_t mode, const char* frame, std::int32_t n);
QByteArray BuildPeerCommandPacket(const char* command, std::int32_t n);
QByteArray BuildPeerDataPacket(char kind, const char* data, std::int32_t n);

// What the receiving worker thread does with a packet.
enum class PeerPacketVerdict {
  Post,         // hand it to the main thread
  Drop,         // too short for what it says it holds
  DropVideo,    // a cut video packet: the receiver must wait for the next key frame
  RemoteMouse,  // a remote mouse command: play it here
  Unknown,      // another type: given back unread
};

struct PeerPacketView {
  PeerPacketVerdict verdict = PeerPacketVerdict::Drop;
  std::int32_t type = 0;
  std::int32_t n = 0;  // payload bytes (when it fits)
  const char* payload = nullptr;
  char kind = 0;             // data packets
  std::uint8_t mode = 0;     // video packets
  RemoteMouseCommand mouse;  // RemoteMouse
};

PeerPacketView ReadPeerPacket(const char* data, std::size_t size);
// A command's body as a remote mouse command, when it is one of exactly its length.
std::optional<RemoteMouseCommand> ReadRemoteMouseCommand(const char* command, std::int32_t n);
