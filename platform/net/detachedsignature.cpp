/*
 * Checks Ed25519 signatures with libcrypto and hashes files with SHA-256. Messages in memory,
 * whole files and signed texts all end in the one-shot verify helper. Files are memory-mapped when
 * possible and read whole otherwise, and an empty file is verified as an empty message. A signed
 * text is first split into its text and the signature parsed from its last line. The context is
 * then prepended to the text, and that message is verified.
 */
#include "platform/net/detachedsignature.h"

#include <openssl/evp.h>

#include <QFile>
#include <cctype>
#include <memory>

namespace net {

namespace {

bool verify(const unsigned char* data, size_t size, const QByteArray& signature,
            const QByteArray& publicKey) {
  // Wrong-sized input fails before any key is built, since raw Ed25519 keys and signatures have
  // fixed lengths.
  if (signature.size() != kEd25519SignatureSize || publicKey.size() != kEd25519KeySize)
    return false;
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                  reinterpret_cast<const unsigned char*>(publicKey.constData()),
                                  kEd25519KeySize),
      &EVP_PKEY_free);
  if (!key) return false;
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  // Ed25519 is verified in one shot with no separate digest, hence the null digest argument.
  if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
    return false;
  // Gives libcrypto a non-null data pointer even when the message is empty.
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
  // A zero-length file is not mapped; its empty contents are verified directly.
  if (size == 0) return verify(nullptr, 0, signature, publicKey);
  // Mapped rather than read: a large setup is not copied into memory first.
  if (uchar* data = f.map(0, size)) {
    const bool ok = verify(data, static_cast<size_t>(size), signature, publicKey);
    f.unmap(data);
    return ok;
  }
  const QByteArray bytes = f.readAll();
  // A short read fails instead of verifying only part of the file.
  return bytes.size() == size && VerifyEd25519(bytes, signature, publicKey);
}

QByteArray FileSha256(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return {};
  QByteArray digest(32, '\0');
  unsigned int size = 0;
  const qint64 length = f.size();
  // Mapped, as for a signature; libcrypto's SHA-256 uses the processor's instructions for it.
  uchar* data = length > 0 ? f.map(0, length) : nullptr;
  // The file is read only when mapping failed for a non-empty file; an empty file hashes zero
  // bytes.
  const QByteArray bytes = data || length == 0 ? QByteArray() : f.readAll();
  if (!data && bytes.size() != length) return {};
  const void* at = data ? static_cast<const void*>(data) : bytes.constData();
  const bool ok =
      EVP_Digest(at, static_cast<size_t>(length), reinterpret_cast<unsigned char*>(digest.data()),
                 &size, EVP_sha256(), nullptr) == 1;
  if (data) f.unmap(data);
  return ok && size == 32 ? digest : QByteArray();
}

std::optional<SignedText> SplitSignedText(const QByteArray& bytes) {
  qsizetype end = bytes.size();
  if (bytes.endsWith("\r\n"))
    end -= 2;
  else if (bytes.endsWith('\n'))
    end -= 1;
  // Nothing but a line break: there is no signature line to look back from (and a search from
  // -1 would start at the last byte, the break itself).
  if (end <= 0) return std::nullopt;
  // Example: for "a\nsignature=<128 hex digits>\n", end excludes the final break and the search
  // finds the break at index 1, so lineStart is 2 and the text is "a\n".
  const qsizetype lineStart = bytes.lastIndexOf('\n', end - 1) + 1;
  if (lineStart == 0) return std::nullopt;  // no text before the signature
  QByteArrayView line = QByteArrayView(bytes).sliced(lineStart, end - lineStart);
  // A carriage return left at the end of the line is dropped before the prefix and the digits are
  // checked.
  if (line.endsWith('\r')) line.chop(1);
  const QByteArrayView key(kSignatureLine);
  if (!line.startsWith(key)) return std::nullopt;
  const QByteArrayView hex = line.sliced(key.size());
  if (hex.size() != 2 * kEd25519SignatureSize) return std::nullopt;
  // The cast keeps isxdigit defined for bytes above 127. Validating here means fromHex below
  // yields exactly 64 bytes.
  for (const char c : hex)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
  return SignedText{bytes.left(lineStart), QByteArray::fromHex(hex.toByteArray())};
}

QByteArray SignedTextMessage(const QByteArray& context, const QByteArray& text) {
  return context + text;
}

std::optional<QByteArray> VerifySignedText(const QByteArray& bytes, const QByteArray& context,
                                           const QByteArray& publicKey) {
  std::optional<SignedText> signedText = SplitSignedText(bytes);
  if (!signedText || !VerifyEd25519(SignedTextMessage(context, signedText->text),
                                    signedText->signature, publicKey))
    return std::nullopt;
  // Only the signed text is returned, never the signature line.
  return std::move(signedText->text);
}

}  // namespace net
