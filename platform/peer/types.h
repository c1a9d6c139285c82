#pragma once
// The values a peer session and its users exchange: result codes, player and buffer handles,
// the two send priorities and what a host search finds.
#include <QByteArray>
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>

namespace peer {

// Negative results are failures; the callers branch on a few of them.
using Result = std::int32_t;
inline constexpr Result kOk = 0;
// The operation goes on in the background; its end comes through the handler.
inline constexpr Result kPending = 0x0015800E;
// The local port cannot be bound, or the host's address is not an IPv4 address.
inline constexpr Result kErrAddressing = static_cast<Result>(0x80158040u);
inline constexpr Result kErrInvalidParam = static_cast<Result>(0x80158001u);
// Not possible in the session's present state (not started, already started, closed).
inline constexpr Result kErrNotReady = static_cast<Result>(0x80158002u);
// No such player, or the player is not connected.
inline constexpr Result kErrNoConnection = static_cast<Result>(0x80158003u);
inline constexpr Result kErrTimedOut = static_cast<Result>(0x80158004u);
// The host turned the connection down: full, another name than the one it expects, another
// call secret, or an identity key the user did not trust.
inline constexpr Result kErrRefused = static_cast<Result>(0x80158005u);
inline constexpr Result kErrCancelled = static_cast<Result>(0x80158006u);
// The call gave out every key exchange it may have without letting anyone in (on either
// side): it cannot be set up safely any more.
inline constexpr Result kErrSpent = static_cast<Result>(0x80158007u);

using PlayerId = std::uint32_t;
using BufferHandle = std::uint64_t;
using AsyncHandle = std::uint64_t;

// Messages of one priority arrive in the order they were sent; high-priority messages go
// ahead of normal ones that are still waiting.
enum class Priority : int { Normal = 0, High = 1 };
inline constexpr int kPriorities = 2;

// An IPv4 address in host byte order and a port.
struct Endpoint {
  std::uint32_t ipv4 = 0;
  std::uint16_t port = 0;
  QString toString() const;
  bool operator==(const Endpoint&) const = default;
};

// A host that answered a search.
struct HostAnswer {
  Endpoint host;                // where the answer came from
  std::uint16_t localPort = 0;  // the local port it came in on
  QString sessionName;
};

struct PlayerInfo {
  PlayerId id = 0;
  bool local = false;
  QString name;
  QByteArray key;  // the remote player's identity key (its public signing key)
  // The remote player's exchange's short authentication string (handshake::AuthString).
  QString authString;
};

// Received packets that were dropped because they did not open under the session's keys,
// or came again with a count already seen; datagrams of an admitted (or nearly admitted) link
// that were dropped before ENet read them, for a tag that did not open or a count seen
// before; connects turned away (another link's connect id, or no room); and unproven links
// that were pushed out to make room for a new connect.
struct SealDrops {
  std::size_t unopened = 0;
  std::size_t replayed = 0;
  std::size_t datagrams = 0;
  std::size_t connects = 0;
  std::size_t evicted = 0;
};

// Bytes queued towards one player at one priority that the player has not yet acknowledged.
struct QueueInfo {
  std::size_t messages = 0;
  std::size_t bytes = 0;
};

// The 16 bytes that name the application; a host answers only searches that carry its own.
using ApplicationId = std::array<std::uint8_t, 16>;

}  // namespace peer
