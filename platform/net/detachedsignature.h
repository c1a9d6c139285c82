#pragma once
// Detached Ed25519 signatures: the publisher signs a file, and the 64-byte signature travels
// beside it. The check reads the whole file, so that what is checked is what will be run.
#include <QByteArray>
#include <QString>

namespace net {

inline constexpr int kEd25519KeySize = 32;
inline constexpr int kEd25519SignatureSize = 64;

// Whether `signature` is the publisher's (`publicKey`, the raw 32 bytes) over `message`.
// False for a key or signature of the wrong size.
bool VerifyEd25519(const QByteArray& message, const QByteArray& signature,
                   const QByteArray& publicKey);
// The same over the contents of `file`; false when it cannot be read.
bool VerifyFileSignature(const QString& file, const QByteArray& signature,
                         const QByteArray& publicKey);

}  // namespace net
