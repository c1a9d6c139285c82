/*
 * Seals and opens the link's packets laid out as count, ciphertext and tag. Seal raises the
 * channel's send count, writes it in front, and uses it both in the nonce and as authenticated
 * data. Open rebuilds the same nonce from the received count, so a changed count, channel or byte
 * fails the tag.
 */
#include "platform/peer/sealer.h"

#include <sodium.h>

#include <QtEndian>
#include <cstring>

namespace peer {

namespace sealer_detail {

// The 12-byte nonce is the channel in its first 4 bytes and the count in its last 8, both
// little-endian: channel 1 with count 5 gives 01 00 00 00 05 00 00 00 00 00 00 00.
void MakeNonce(int channel, std::uint64_t counter,
               unsigned char (&n)[crypto_aead_chacha20poly1305_ietf_NPUBBYTES]) {
  qToLittleEndian(static_cast<std::uint32_t>(channel), n);
  qToLittleEndian(counter, n + 4);
}

}  // namespace sealer_detail

Sealer::Sealer(const handshake::Key& sendKey, const handshake::Key& receiveKey)
    : send_(sendKey), receive_(receiveKey) {}

Sealer::~Sealer() {
  sodium_memzero(send_.data(), send_.size());
  sodium_memzero(receive_.data(), receive_.size());
}

void Sealer::Seal(int channel, const std::uint8_t* data, std::size_t size, std::uint8_t* out) {
  // Pre-increment, so the first packet on a channel carries count 1, which is above the 0 that
  // Open starts from.
  const std::uint64_t counter = ++sent_[static_cast<std::size_t>(channel) % kChannels];
  qToLittleEndian(counter, out);
  unsigned char nonce[crypto_aead_chacha20poly1305_ietf_NPUBBYTES];
  sealer_detail::MakeNonce(channel, counter, nonce);
  unsigned long long n = 0;
  crypto_aead_chacha20poly1305_ietf_encrypt(out + kCounterSize, &n, data, size, out, kCounterSize,
                                            nullptr, nonce, send_.data());
}

Sealer::Outcome Sealer::Open(int channel, const std::uint8_t* data, std::size_t size,
                             std::vector<std::uint8_t>* out) {
  // At least one plain byte is needed: a 24-byte packet, holding only the count and the tag, is
  // refused.
  if (channel < 0 || channel >= kChannels || !data || size <= kOverhead) return Outcome::Unopened;
  const std::uint64_t counter = qFromLittleEndian<std::uint64_t>(data);
  std::uint64_t& last = opened_[static_cast<std::size_t>(channel)];
  if (counter <= last) return Outcome::Replayed;
  unsigned char nonce[crypto_aead_chacha20poly1305_ietf_NPUBBYTES];
  sealer_detail::MakeNonce(channel, counter, nonce);
  out->resize(size - kOverhead);
  unsigned long long n = 0;
  if (crypto_aead_chacha20poly1305_ietf_decrypt(out->data(), &n, nullptr, data + kCounterSize,
                                                size - kCounterSize, data, kCounterSize, nonce,
                                                receive_.data()) != 0) {
    out->clear();
    return Outcome::Unopened;
  }
  // The count is raised only after the tag checks, so a forged packet with a high count cannot
  // push the channel past real ones.
  last = counter;
  return Outcome::Opened;
}

}  // namespace peer
