/*
 * Holds key bytes in a vector that is cleansed with OPENSSL_cleanse before it is freed, moved over
 * or resized. It also builds SQLCipher's raw-key text inside such a buffer, so the hex form of a
 * key never sits in a QByteArray.
 */
#include "platform/db/secretbytes.h"

#include <openssl/crypto.h>

namespace db {

SecretBytes& SecretBytes::operator=(SecretBytes&& other) noexcept {
  if (this != &other) {
    // The old bytes are erased first, because the vector's move assignment would free them without
    // clearing.
    wipe();
    bytes_ = std::move(other.bytes_);
  }
  return *this;
}

void SecretBytes::wipe() {
  if (!bytes_.empty()) OPENSSL_cleanse(bytes_.data(), bytes_.size());
  bytes_.clear();
}

void SecretBytes::resize(std::size_t size) {
  wipe();
  bytes_.resize(size);
}

SecretBytes SecretBytes::Copy(QByteArrayView bytes) {
  SecretBytes out;
  out.bytes_.assign(bytes.begin(), bytes.end());
  return out;
}

SecretBytes SecretBytes::RawKeyText(const SecretBytes& key, QByteArrayView salt) {
  static const char kHex[] = "0123456789abcdef";
  SecretBytes out;
  // A 32-byte key with a 16-byte salt needs 3 + 2 × 48 = 99 bytes. Reserving them up front keeps
  // the vector from reallocating, which would leave partial hex in a freed buffer.
  out.bytes_.reserve(3 + 2 * (key.size() + std::size_t(salt.size())));
  out.bytes_.push_back('x');
  out.bytes_.push_back('\'');
  const auto put = [&out](unsigned char b) {
    out.bytes_.push_back(static_cast<unsigned char>(kHex[b >> 4]));
    out.bytes_.push_back(static_cast<unsigned char>(kHex[b & 15]));
  };
  for (unsigned char b : key.bytes_) put(b);
  for (char b : salt) put(static_cast<unsigned char>(b));
  out.bytes_.push_back('\'');
  return out;
}

}  // namespace db
