#pragma once
// The session's own formats on the wire, below the application's messages:
// - the host search: a query datagram and the host's reply, outside any connection;
// - the key exchange that admits the remote player: control messages on channel 0;
// - the chunks that carry one application message on channel 1 (normal) or 2 (high), each
//   sealed once the exchange is done (see sealer.h).
// Every reader takes any bytes and answers nothing for what is not exactly its format.
#include <QByteArray>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/peer/handshake.h"
#include "platform/peer/types.h"

namespace peer::wire {

inline constexpr std::uint8_t kProtocolVersion = 5;
// Player and session names are at most this many bytes of UTF-8.
inline constexpr int kMaxNameBytes = 64;

// ENet channels.
inline constexpr int kControlChannel = 0;
inline constexpr int kChannelOf[kPriorities] = {1, 2};  // by Priority
inline constexpr int kChannelCount = 3;

// Host search. The datagrams start with two 0xFF bytes: that is never the start of an ENet
// datagram of this session (peer id 0xFFF with the compression flag, which it sets only on
// tagged datagrams, and those go to a peer of its own).
struct SearchQuery {
  ApplicationId application{};
  std::uint32_t nonce = 0;
};
struct SearchReply {
  ApplicationId application{};
  std::uint32_t nonce = 0;
  QByteArray sessionName;  // UTF-8
};
QByteArray BuildQuery(const SearchQuery& q);
std::optional<SearchQuery> ParseQuery(const std::uint8_t* data, std::size_t size);
QByteArray BuildReply(const SearchReply& r);
std::optional<SearchReply> ParseReply(const std::uint8_t* data, std::size_t size);

// The key exchange, in this order: Hello (dialler), Challenge (host), Proof (dialler), Accept
// (host), Confirm (dialler); see handshake.h. Either side may send Refuse instead of its next
// message and then disconnects, and Hold while its user decides on a changed key.
enum class ControlType : std::uint8_t {
  Hello = 1,
  Challenge = 2,
  Proof = 3,
  Accept = 4,
  Refuse = 5,
  Confirm = 6,
  Hold = 7
};

enum class RefuseReason : std::uint8_t {
  Full = 1,         // the session has its two players
  WrongName = 2,    // not the player this session expects
  WrongSecret = 3,  // the other side does not hold this call's secret
  Protocol = 4,     // another application, version or message order
  WrongKey = 5,     // another identity key than the one kept for that user, not trusted
  Spent = 6,        // the call gave out every key exchange it may have: it cannot be set up
};

// The user numbers in the Hello and the Challenge travel sealed under a key of the call's
// secret (handshake::SealName), which also makes them the proof that the sender holds it.
struct Hello {
  ApplicationId application{};
  std::uint8_t version = kProtocolVersion;
  PlayerId player = 0;
  handshake::Key keyCommitment{};  // of the dialler's ephemeral key (handshake::Commitment)
  handshake::SealedName name{};    // UTF-8
};
struct Challenge {
  PlayerId player = 0;
  handshake::Key key{};  // the host's ephemeral key
  handshake::SealedName name{};
};
// What each seal of a name is bound to besides the name: the rest of its message (and, for
// the Challenge, the Hello it answers).
QByteArray HelloBinding(const Hello& h);
QByteArray ChallengeBinding(const Challenge& c, const handshake::Key& helloCommitment);

struct Control {
  ControlType type = ControlType::Refuse;
  Hello hello;
  Challenge challenge;
  handshake::Key proofKey{};             // Proof: the dialler's ephemeral key
  handshake::SealedIdentity identity{};  // Proof and Accept
  handshake::ConfirmTag confirm{};
  std::uint32_t holdMs = 0;
  RefuseReason reason = RefuseReason::Protocol;
};

QByteArray BuildHello(const Hello& h);
QByteArray BuildChallenge(const Challenge& c);
QByteArray BuildProof(const handshake::Key& key, const handshake::SealedIdentity& identity);
QByteArray BuildAccept(const handshake::SealedIdentity& identity);
QByteArray BuildConfirm(const handshake::ConfirmTag& tag);
QByteArray BuildHold(std::uint32_t ms);
QByteArray BuildRefuse(RefuseReason reason);
std::optional<Control> ParseControl(const std::uint8_t* data, std::size_t size);

// Chunks: a flags byte (first, last), and in the first chunk the message's whole length.
inline constexpr std::uint8_t kChunkFirst = 0x01;
inline constexpr std::uint8_t kChunkLast = 0x02;
inline constexpr std::uint8_t kChunkHigh = 0x04;  // the priority it was sent at
inline constexpr std::size_t kChunkPayload = 16 * 1024;

struct ChunkHeader {
  bool first = false;
  bool last = false;
  bool high = false;
  std::uint32_t total = 0;     // first chunk only
  std::size_t headerSize = 0;  // 1, or 5 for a first chunk
};
// The header of one chunk. A first chunk must announce 1 to `maxMessage` bytes and carry no
// more than that; a later one must carry at least one byte.
std::optional<ChunkHeader> ParseChunkHeader(const std::uint8_t* data, std::size_t size,
                                            std::size_t maxMessage);
std::size_t ChunkHeaderSize(bool first);
// Writes a chunk's header (ChunkHeaderSize bytes) at `out`.
void WriteChunkHeader(std::uint8_t* out, bool first, bool last, bool high, std::uint32_t total);

}  // namespace peer::wire
