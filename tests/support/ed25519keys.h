/*
 * Each object generates a fresh key pair when it is built and frees it with EVP_PKEY_free when it
 * goes. publicKey() copies out the raw public key. sign() makes a one-shot signature over the
 * whole message and passes no digest, since Ed25519 hashes internally.
 */
#pragma once
// Ed25519 key pairs and signatures for tests of signed downloads (libcrypto).
#include <openssl/evp.h>

#include <QByteArray>
#include <memory>

class TestSigningKey {
 public:
  TestSigningKey() : key_(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), &EVP_PKEY_free) {}

  // The raw 32-byte public key.
  QByteArray publicKey() const {
    QByteArray out(32, '\0');
    size_t size = 32;
    EVP_PKEY_get_raw_public_key(key_.get(), reinterpret_cast<unsigned char*>(out.data()), &size);
    return out;
  }
  QByteArray publicKeyHex() const { return publicKey().toHex(); }

  QByteArray sign(const QByteArray& message) const {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // An Ed25519 signature is always 64 bytes, so the buffer is sized up front.
    QByteArray sig(64, '\0');
    size_t size = 64;
    EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key_.get());
    EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(sig.data()), &size,
                   reinterpret_cast<const unsigned char*>(message.constData()),
                   static_cast<size_t>(message.size()));
    return sig;
  }

 private:
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key_;
};
