// What a peer sends during a call: the call's packets (client/calls/peerpacket) and, below
// them, the session's own datagrams, admission messages and chunks (platform/peer/wire).
// Layout: [reader][bytes], the reader 0 packet, 1 search datagram, 2 admission message,
// 3 chunks ([length byte][chunk] repeated), 4 sealed packet ([channel][bytes]), 5 the head of
// an ENet datagram and its CONNECT, 6 a tagged datagram.
#include "client/calls/peerpacket.h"
#include "fuzz/fuzzsupport.h"
#include "platform/peer/assembly.h"
#include "platform/peer/datagramseal.h"
#include "platform/peer/enetframe.h"
#include "platform/peer/handshake.h"
#include "platform/peer/sealer.h"
#include "platform/peer/wire.h"

namespace {

void Packet(const char* d, std::size_t n) {
  const PeerPacketView v = ReadPeerPacket(d, n);
  if (v.verdict != PeerPacketVerdict::Post && v.verdict != PeerPacketVerdict::RemoteMouse) return;
  // The payload lies within the bytes, and the builder gives back the packet's own bytes.
  FUZZ_CHECK(v.n >= 0 && v.payload >= d && v.payload + v.n <= d + n);
  QByteArray again;
  switch (v.type) {
    case PeerAudioPacketType:
      again = BuildPeerAudioPacket(v.payload, v.n);
      break;
    case PeerVideoPacketType:
      again = BuildPeerVideoPacket(v.mode, v.payload, v.n);
      break;
    case PeerCommandPacketType:
      again = BuildPeerCommandPacket(v.payload, v.n);
      break;
    case PeerDataPacketType:
      again = BuildPeerDataPacket(v.kind, v.payload, v.n);
      break;
    default:
      FUZZ_CHECK(false);
  }
  // Builders refuse more than their senders' room, which a received packet may exceed.
  if (!again.isEmpty()) FUZZ_CHECK(again == QByteArray(d, again.size()));
  if (v.verdict == PeerPacketVerdict::RemoteMouse) FUZZ_CHECK(v.n >= kRemoteMouseCommandSize);
}

void Search(const std::uint8_t* d, std::size_t n) {
  if (const auto q = peer::wire::ParseQuery(d, n)) {
    const QByteArray b = peer::wire::BuildQuery(*q);
    FUZZ_CHECK(b == QByteArray(reinterpret_cast<const char*>(d), static_cast<qsizetype>(n)));
  }
  if (const auto r = peer::wire::ParseReply(d, n)) {
    const QByteArray b = peer::wire::BuildReply(*r);
    FUZZ_CHECK(b == QByteArray(reinterpret_cast<const char*>(d), static_cast<qsizetype>(n)));
  }
}

void Admission(const std::uint8_t* d, std::size_t n) {
  const auto c = peer::wire::ParseControl(d, n);
  if (!c) return;
  QByteArray b;
  switch (c->type) {
    case peer::wire::ControlType::Hello: {
      b = peer::wire::BuildHello(c->hello);
      // A seal that opens names at most 64 bytes.
      const auto name = peer::handshake::OpenName("fuzz secret", true, c->hello.keyCommitment,
                                                  peer::wire::HelloBinding(c->hello), c->hello.name);
      FUZZ_CHECK(!name || name->size() <= peer::wire::kMaxNameBytes);
      break;
    }
    case peer::wire::ControlType::Challenge: {
      b = peer::wire::BuildChallenge(c->challenge);
      const auto name = peer::handshake::OpenName(
          "fuzz secret", false, c->challenge.key,
          peer::wire::ChallengeBinding(c->challenge, c->challenge.key), c->challenge.name);
      FUZZ_CHECK(!name || name->size() <= peer::wire::kMaxNameBytes);
      break;
    }
    case peer::wire::ControlType::Proof:
      b = peer::wire::BuildProof(c->proofKey, c->identity);
      break;
    case peer::wire::ControlType::Accept:
      b = peer::wire::BuildAccept(c->identity);
      break;
    case peer::wire::ControlType::Confirm:
      b = peer::wire::BuildConfirm(c->confirm);
      break;
    case peer::wire::ControlType::Hold:
      b = peer::wire::BuildHold(c->holdMs);
      break;
    case peer::wire::ControlType::Refuse:
      b = peer::wire::BuildRefuse(c->reason);
      break;
  }
  FUZZ_CHECK(b == QByteArray(reinterpret_cast<const char*>(d), static_cast<qsizetype>(n)));
}

void Chunks(const std::uint8_t* d, std::size_t n) {
  constexpr std::size_t kMax = 4096;
  peer::MessageAssembly a(kMax);
  std::size_t at = 0;
  while (at < n) {
    const std::size_t len = std::min<std::size_t>(d[at], n - at - 1);
    const auto step = a.Add(d + at + 1, len);
    if (step == peer::MessageAssembly::Step::Complete) {
      const std::vector<char> m = a.Take();
      FUZZ_CHECK(!m.empty() && m.size() <= kMax);
    }
    at += 1 + len;
  }
}

// Sealed packets under fixed keys: a packet that opens was sealed with them; the replay rule
// drops a second copy.
void Sealed(const std::uint8_t* d, std::size_t n) {
  peer::handshake::Key k{};
  k[0] = 1;
  peer::Sealer s(k, k);
  std::vector<std::uint8_t> plain;
  const int channel = n > 0 ? d[0] % 4 : 0;
  const std::uint8_t* p = n > 0 ? d + 1 : d;
  const std::size_t m = n > 0 ? n - 1 : 0;
  if (s.Open(channel, p, m, &plain) == peer::Sealer::Outcome::Opened) {
    FUZZ_CHECK(plain.size() + peer::Sealer::kOverhead == m);
    FUZZ_CHECK(s.Open(channel, p, m, &plain) == peer::Sealer::Outcome::Replayed);
  }
}

// What the intercept reads of an ENet datagram before ENet does: the head lies within the
// bytes, and a CONNECT is found only for no peer.
void EnetHead(const std::uint8_t* d, std::size_t n) {
  const auto h = peer::enetframe::ReadHead(d, n);
  if (h) FUZZ_CHECK(h->size <= n && h->peer <= peer::enetframe::kNoPeer);
  if (peer::enetframe::ConnectIdOf(d, n)) FUZZ_CHECK(h && h->peer == peer::enetframe::kNoPeer);
}

// Tagged datagrams under fixed keys: one that opens was tagged with them, and opens once.
void Tagged(const std::uint8_t* d, std::size_t n) {
  peer::handshake::Key k{};
  k[0] = 1;
  peer::DatagramSeal s(k, k);
  if (s.Open(d, n) == peer::DatagramSeal::Outcome::Opened) {
    FUZZ_CHECK(n > peer::DatagramSeal::kTrailer);
    FUZZ_CHECK(s.Open(d, n) == peer::DatagramSeal::Outcome::Replayed);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::uint8_t* d = data + 1;
  const std::size_t n = size - 1;
  switch (data[0] % 7) {
    case 0:
      Packet(reinterpret_cast<const char*>(d), n);
      break;
    case 1:
      Search(d, n);
      break;
    case 2:
      Admission(d, n);
      break;
    case 3:
      Chunks(d, n);
      break;
    case 4:
      Sealed(d, n);
      break;
    case 5:
      EnetHead(d, n);
      break;
    default:
      Tagged(d, n);
      break;
  }
  return 0;
}
