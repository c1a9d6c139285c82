/*
 * Builds and parses the byte layouts the peer code sends: tagged search queries and replies,
 * control messages that lead with a type byte, and the header of each data chunk. Integers are
 * little-endian. Every parser reads with a Reader, whose first short read fails the whole parse,
 * and then requires that no bytes are left over, so truncated and padded inputs are both rejected.
 * A Hello is sent as its binding followed by the sealed name, so the binding is exactly the prefix
 * the name's seal covers.
 */
#include "platform/peer/wire.h"

#include <QtEndian>
#include <cstring>

namespace peer::wire {

namespace wire_detail {

constexpr std::uint8_t kQueryTag[4] = {0xFF, 0xFF, 'T', 'q'};
constexpr std::uint8_t kReplyTag[4] = {0xFF, 0xFF, 'T', 'r'};

// Reads fixed fields from the front; a read that does not fit fails the whole reader.
class Reader {
 public:
  // A null pointer counts as zero bytes, so every read on it fails instead of touching memory.
  Reader(const std::uint8_t* data, std::size_t size) : p_(data), n_(data ? size : 0) {}
  bool ok() const { return ok_; }
  bool atEnd() const { return pos_ == n_; }
  std::size_t remaining() const { return n_ - pos_; }
  std::uint8_t u8() {
    std::uint8_t v = 0;
    take(&v, 1);
    return v;
  }
  std::uint32_t u32() {
    std::uint8_t b[4] = {};
    take(b, 4);
    return qFromLittleEndian<std::uint32_t>(b);
  }
  template <std::size_t N>
  void array(std::array<std::uint8_t, N>& out) {
    take(out.data(), N);
  }
  // A name: one length byte, then that many bytes (at most kMaxNameBytes).
  QByteArray name() {
    const std::uint8_t n = u8();
    // Both limits are checked before copying, so a length byte larger than what is left marks the
    // reader failed.
    if (n > kMaxNameBytes || n > remaining()) {
      ok_ = false;
      return {};
    }
    QByteArray out(reinterpret_cast<const char*>(p_ + pos_), n);
    pos_ += n;
    return out;
  }
  // Returns false both for a mismatch and for fewer than four bytes.
  bool tag(const std::uint8_t (&t)[4]) {
    std::uint8_t b[4] = {};
    take(b, 4);
    return ok_ && std::memcmp(b, t, 4) == 0;
  }

 private:
  // Failure sticks: once ok_ is false, every later read also fails and fills its output with
  // zeros.
  void take(void* out, std::size_t count) {
    if (!ok_ || remaining() < count) {
      ok_ = false;
      std::memset(out, 0, count);
      return;
    }
    std::memcpy(out, p_ + pos_, count);
    pos_ += count;
  }
  const std::uint8_t* p_;
  std::size_t n_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

class Writer {
 public:
  Writer& u8(std::uint8_t v) {
    out_.append(static_cast<char>(v));
    return *this;
  }
  Writer& u32(std::uint32_t v) {
    char b[4];
    qToLittleEndian(v, b);
    out_.append(b, 4);
    return *this;
  }
  template <std::size_t N>
  Writer& array(const std::array<std::uint8_t, N>& a) {
    out_.append(reinterpret_cast<const char*>(a.data()), N);
    return *this;
  }
  Writer& raw(const std::uint8_t* d, std::size_t n) {
    out_.append(reinterpret_cast<const char*>(d), static_cast<qsizetype>(n));
    return *this;
  }
  // Names longer than the limit are cut; the readers refuse longer ones.
  Writer& name(const QByteArray& n) {
    // Cutting here keeps written names within the limit the Reader's name() enforces.
    const QByteArray cut = n.left(kMaxNameBytes);
    u8(static_cast<std::uint8_t>(cut.size()));
    out_.append(cut);
    return *this;
  }
  QByteArray take() { return std::move(out_); }

 private:
  QByteArray out_;
};

}  // namespace wire_detail

using wire_detail::Reader;
using wire_detail::Writer;

QByteArray BuildQuery(const SearchQuery& q) {
  return Writer().raw(wire_detail::kQueryTag, 4).array(q.application).u32(q.nonce).take();
}

// A valid query is exactly 4 + 16 + 4 = 24 bytes; 23 or 25 bytes parse to nullopt.
std::optional<SearchQuery> ParseQuery(const std::uint8_t* data, std::size_t size) {
  Reader r(data, size);
  if (!r.tag(wire_detail::kQueryTag)) return std::nullopt;
  SearchQuery q;
  r.array(q.application);
  q.nonce = r.u32();
  if (!r.ok() || !r.atEnd()) return std::nullopt;
  return q;
}

QByteArray BuildReply(const SearchReply& rep) {
  return Writer()
      .raw(wire_detail::kReplyTag, 4)
      .array(rep.application)
      .u32(rep.nonce)
      .name(rep.sessionName)
      .take();
}

// A valid reply is 24 bytes plus one length byte plus the name, e.g. 29 bytes for a four-byte
// name.
std::optional<SearchReply> ParseReply(const std::uint8_t* data, std::size_t size) {
  Reader r(data, size);
  if (!r.tag(wire_detail::kReplyTag)) return std::nullopt;
  SearchReply rep;
  r.array(rep.application);
  rep.nonce = r.u32();
  rep.sessionName = r.name();
  if (!r.ok() || !r.atEnd()) return std::nullopt;
  return rep;
}

// The name is appended raw, with no length byte; ParseControl reads it back as a fixed-size array.
QByteArray BuildHello(const Hello& h) {
  // The sealed name follows what its seal is bound to.
  return HelloBinding(h).append(reinterpret_cast<const char*>(h.name.data()),
                                static_cast<qsizetype>(h.name.size()));
}

QByteArray HelloBinding(const Hello& h) {
  return Writer()
      .u8(static_cast<std::uint8_t>(ControlType::Hello))
      .array(h.application)
      .u8(h.version)
      .u32(h.player)
      .array(h.keyCommitment)
      .take();
}

// Binds the Challenge to the Hello's commitment, which is not sent again; the dialler supplies the
// commitment it stored, so a Challenge answering another Hello does not open.
QByteArray ChallengeBinding(const Challenge& c, const handshake::Key& helloCommitment) {
  return Writer()
      .u8(static_cast<std::uint8_t>(ControlType::Challenge))
      .u32(c.player)
      .array(c.key)
      .array(helloCommitment)
      .take();
}

QByteArray BuildChallenge(const Challenge& c) {
  return Writer()
      .u8(static_cast<std::uint8_t>(ControlType::Challenge))
      .u32(c.player)
      .array(c.key)
      .array(c.name)
      .take();
}

QByteArray BuildProof(const handshake::Key& key, const handshake::SealedIdentity& identity) {
  return Writer()
      .u8(static_cast<std::uint8_t>(ControlType::Proof))
      .array(key)
      .array(identity)
      .take();
}

QByteArray BuildAccept(const handshake::SealedIdentity& identity) {
  return Writer().u8(static_cast<std::uint8_t>(ControlType::Accept)).array(identity).take();
}

QByteArray BuildConfirm(const handshake::ConfirmTag& tag) {
  return Writer().u8(static_cast<std::uint8_t>(ControlType::Confirm)).array(tag).take();
}

QByteArray BuildHold(std::uint32_t ms) {
  return Writer().u8(static_cast<std::uint8_t>(ControlType::Hold)).u32(ms).take();
}

QByteArray BuildRefuse(RefuseReason reason) {
  return Writer()
      .u8(static_cast<std::uint8_t>(ControlType::Refuse))
      .u8(static_cast<std::uint8_t>(reason))
      .take();
}

// The type byte is cast unchecked; any value outside the listed cases reaches default and fails.
std::optional<Control> ParseControl(const std::uint8_t* data, std::size_t size) {
  Reader r(data, size);
  Control c;
  c.type = static_cast<ControlType>(r.u8());
  switch (c.type) {
    case ControlType::Hello:
      r.array(c.hello.application);
      c.hello.version = r.u8();
      c.hello.player = r.u32();
      r.array(c.hello.keyCommitment);
      r.array(c.hello.name);
      break;
    case ControlType::Challenge:
      c.challenge.player = r.u32();
      r.array(c.challenge.key);
      r.array(c.challenge.name);
      break;
    case ControlType::Proof:
      r.array(c.proofKey);
      r.array(c.identity);
      break;
    case ControlType::Accept:
      r.array(c.identity);
      break;
    case ControlType::Confirm:
      r.array(c.confirm);
      break;
    case ControlType::Hold:
      c.holdMs = r.u32();
      break;
    case ControlType::Refuse: {
      const std::uint8_t reason = r.u8();
      // Only reason bytes 1 through 6 are accepted; any other value rejects the whole message.
      if (reason < 1 || reason > 6) return std::nullopt;
      c.reason = static_cast<RefuseReason>(reason);
      break;
    }
    default:
      return std::nullopt;
  }
  // Ensures each control type has exactly its own length; extra trailing bytes are refused.
  if (!r.ok() || !r.atEnd()) return std::nullopt;
  return c;
}

// A first chunk carries the flags byte plus a four-byte total length; later chunks carry only the
// flags byte.
std::size_t ChunkHeaderSize(bool first) {
  return first ? 5 : 1;
}

// out must have room for ChunkHeaderSize(first) bytes; total is written only for a first chunk.
void WriteChunkHeader(std::uint8_t* out, bool first, bool last, bool high, std::uint32_t total) {
  out[0] = static_cast<std::uint8_t>((first ? kChunkFirst : 0) | (last ? kChunkLast : 0) |
                                     (high ? kChunkHigh : 0));
  if (first) qToLittleEndian(total, out + 1);
}

std::optional<ChunkHeader> ParseChunkHeader(const std::uint8_t* data, std::size_t size,
                                            std::size_t maxMessage) {
  if (!data || size < 1) return std::nullopt;
  const std::uint8_t flags = data[0];
  // Any flag bit outside the three known ones rejects the chunk.
  if (flags & ~(kChunkFirst | kChunkLast | kChunkHigh)) return std::nullopt;
  ChunkHeader h;
  h.first = flags & kChunkFirst;
  h.last = flags & kChunkLast;
  h.high = flags & kChunkHigh;
  h.headerSize = ChunkHeaderSize(h.first);
  if (size < h.headerSize) return std::nullopt;
  const std::size_t payload = size - h.headerSize;
  if (h.first) {
    h.total = qFromLittleEndian<std::uint32_t>(data + 1);
    // With total 10 and maxMessage at least 10, a first chunk with 7 payload bytes passes and one
    // with 12 fails; a zero total or one above maxMessage also fails.
    if (h.total == 0 || h.total > maxMessage || payload > h.total) return std::nullopt;
    // A message that is one chunk carries all of itself.
    if (h.last && payload != h.total) return std::nullopt;
  } else if (payload == 0) {
    return std::nullopt;
  }
  return h;
}

}  // namespace peer::wire
