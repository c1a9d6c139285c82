#pragma once
// Ed25519 signatures of the publisher: detached (the 64-byte signature travels beside a file;
// the check reads the whole file, so that what is checked is what will be run) or as the last
// line of a text that names other files by their SHA-256.
#include <QByteArray>
#include <QString>
#include <optional>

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

// The SHA-256 of the contents of `file` (32 bytes); empty when it cannot be read.
QByteArray FileSha256(const QString& file);

// A text that carries its signature as its last line: kSignatureLine and 128 hexadecimal
// digits, the signature of SignedTextMessage(context, text), where text is every byte before
// that line (so it ends with a line break). One line break may follow the signature; nothing
// else may, so that every byte a reader takes from the text is signed.
inline constexpr char kSignatureLine[] = "signature=";
// The context of a description of an upgrade (upgrade.ini): a signature made for anything
// else (a file, another kind of text) never passes as one.
inline constexpr char kUpgradeContext[] = "Tolbrin upgrade description 1\n";

struct SignedText {
  QByteArray text;       // the signed bytes, up to and with the line break before the signature
  QByteArray signature;  // the 64 bytes
};
// The text and its signature, when `bytes` ends in a well-formed signature line.
std::optional<SignedText> SplitSignedText(const QByteArray& bytes);
// What is signed: the context, then the text.
QByteArray SignedTextMessage(const QByteArray& context, const QByteArray& text);
// The signed text of `bytes`, when its signature is the publisher's under `context`.
std::optional<QByteArray> VerifySignedText(const QByteArray& bytes, const QByteArray& context,
                                           const QByteArray& publicKey);

}  // namespace net
