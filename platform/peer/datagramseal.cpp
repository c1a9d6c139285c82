/*
 * Keeps one counter per direction. Seal numbers outgoing datagrams from 1 and tags them. Open
 * checks the count against a window of recently opened counts, then checks the tag, and marks the
 * count seen only when both pass. Both keys are derived from the exchange's keys and are wiped
 * when the seal is destroyed.
 */
#include "platform/peer/datagramseal.h"

#include <sodium.h>

#include <QtEndian>

namespace peer {

namespace datagramseal_detail {

constexpr char kContext[crypto_kdf_CONTEXTBYTES + 1] = "datagram";

void Derive(const handshake::Key& from, handshake::Key* out) {
  // Subkey 1 under a fixed context, so the exchange's keys are not used directly on datagrams
  // here.
  crypto_kdf_derive_from_key(out->data(), out->size(), 1, kContext, from.data());
}

void MakeNonce(std::uint64_t count,
               unsigned char (&n)[crypto_aead_chacha20poly1305_ietf_NPUBBYTES]) {
  // The 12-byte nonce is four zero bytes followed by the count in little-endian order.
  std::fill(std::begin(n), std::end(n), 0);
  qToLittleEndian(count, n + 4);
}

}  // namespace datagramseal_detail

using datagramseal_detail::MakeNonce;

DatagramSeal::DatagramSeal(const handshake::Key& sendKey, const handshake::Key& receiveKey) {
  datagramseal_detail::Derive(sendKey, &send_);
  datagramseal_detail::Derive(receiveKey, &receive_);
}

DatagramSeal::~DatagramSeal() {
  sodium_memzero(send_.data(), send_.size());
  sodium_memzero(receive_.data(), receive_.size());
}

std::size_t DatagramSeal::Seal(std::uint8_t* data, std::size_t size) {
  // The first count is 1, so 0 never appears on the wire and Open can reject it at once.
  const std::uint64_t count = ++sent_;
  qToLittleEndian(count, data + size);
  unsigned char nonce[crypto_aead_chacha20poly1305_ietf_NPUBBYTES];
  MakeNonce(count, nonce);
  // The datagram and its count are the tag's additional data; nothing is encrypted.
  unsigned long long n = 0;
  crypto_aead_chacha20poly1305_ietf_encrypt(data + size + kCountSize, &n, data, 0, data,
                                            size + kCountSize, nullptr, nonce, send_.data());
  return size + kTrailer;
}

DatagramSeal::Outcome DatagramSeal::Open(const std::uint8_t* data, std::size_t size) {
  if (!data || size <= kTrailer) return Outcome::Forged;
  const std::size_t body = size - kTrailer;
  const std::uint64_t count = qFromLittleEndian<std::uint64_t>(data + body);
  if (count == 0) return Outcome::Forged;
  // Already seen, or too far behind to tell: dropped before any work is spent on it.
  if (count <= highest_) {
    const std::uint64_t back = highest_ - count;
    if (back >= kWindow || (seen_[back / 64] >> (back % 64)) & 1) return Outcome::Replayed;
  }
  unsigned char nonce[crypto_aead_chacha20poly1305_ietf_NPUBBYTES];
  MakeNonce(count, nonce);
  unsigned char none[1];
  unsigned long long n = 0;
  // Only the tag is checked. The message is empty and everything before the tag is additional
  // data, so `none` receives no bytes.
  if (crypto_aead_chacha20poly1305_ietf_decrypt(none, &n, nullptr, data + body + kCountSize,
                                                handshake::kTagSize, data, body + kCountSize, nonce,
                                                receive_.data()) != 0)
    return Outcome::Forged;
  if (count > highest_) {
    // Move the window forward by the difference: bit i becomes bit i + shift.
    const std::uint64_t shift = count - highest_;
    std::array<std::uint64_t, kWindow / 64> moved{};
    // Example: highest_ 100 and count 170 give a shift of 70, which is one word and six bits.
    // moved[3] takes seen_[2] << 6 plus the top six bits of seen_[1]. A shift of 256 or more
    // leaves the window empty.
    if (shift < kWindow) {
      const std::size_t words = shift / 64, bits = shift % 64;
      for (std::size_t i = moved.size(); i-- > words;) {
        std::uint64_t v = seen_[i - words] << bits;
        if (bits && i > words) v |= seen_[i - words - 1] >> (64 - bits);
        moved[i] = v;
      }
    }
    seen_ = moved;
    highest_ = count;
  }
  // back is 0 when count is the new highest count, so that count sets bit 0.
  const std::uint64_t back = highest_ - count;
  seen_[back / 64] |= std::uint64_t{1} << (back % 64);
  return Outcome::Opened;
}

}  // namespace peer
