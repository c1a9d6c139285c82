#include "platform/net/detachedsignature.h"

#include <openssl/evp.h>

#include <QFile>
#include <memory>

namespace net {

namespace {

bool verify(const unsigned char* data, size_t size, const QByteArray& signature,
            const QByteArray& publicKey) {
  if (signature.size() != kEd25519SignatureSize || publicKey.size() != kEd25519KeySize)
    return false;
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                  reinterpret_cast<const unsigned char*>(publicKey.constData()),
                                  kEd25519KeySize),
      &EVP_PKEY_free);
  if (!key) return false;
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
    return false;
  static const unsigned char kEmpty = 0;
  return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                          signature.size(), size ? data : &kEmpty, size) == 1;
}

}  // namespace

bool VerifyEd25519(const QByteArray& message, const QByteArray& signature,
                   const QByteArray& publicKey) {
  return verify(reinterpret_cast<const unsigned char*>(message.constData()),
                static_cast<size_t>(message.size()), signature, publicKey);
}

bool VerifyFileSignature(const QString& file, const QByteArray& signature,
                         const QByteArray& publicKey) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return false;
  const qint64 size = f.size();
  if (size == 0) return verify(nullptr, 0, signature, publicKey);
  // Mapped rather than read: a large setup is not copied into memory first.
  if (uchar* data = f.map(0, size)) {
    const bool ok = verify(data, static_cast<size_t>(size), signature, publicKey);
    f.unmap(data);
    return ok;
  }
  const QByteArray bytes = f.readAll();
  return bytes.size() == size && VerifyEd25519(bytes, signature, publicKey);
}

}  // namespace net
