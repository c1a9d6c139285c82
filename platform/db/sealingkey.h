#pragma once
// The user's own key for the few secrets a table keeps (a call identity's secret key): 32
// random bytes in an owner-only file of the user's data folder, made at the first need.
//
// The tables are encrypted with a password that has a built-in default, so anyone who can
// read a table file and knows the default can read the table. A secret sealed with this key
// stays unreadable to them: the key is in no file another user can read, and never in the
// program folder beside the tables.
//
// A sealed value is one version byte, a 12-byte nonce, the ciphertext and a 16-byte tag
// (ChaCha20-Poly1305); `context` is bound into the tag, so a sealed value copied to another
// row or table does not open there.
#include <QByteArray>
#include <QString>
#include <optional>

#include "platform/db/secretbytes.h"

namespace db {

class SealingKey {
 public:
  static constexpr int kKeySize = 32;
  static constexpr int kOverhead = 1 + 12 + 16;

  // $XDG_DATA_HOME/tolbrin/keys/sealing.key (~/.local/share when the variable is not set).
  static QString DefaultFile();

  // The key kept in `file`; made there (mode 0600, its missing folders 0700) when no file is
  // there. Invalid when the file cannot be read or made, is not this user's, or is not a key:
  // a file that is there is never replaced, so that a key that cannot be read for a moment is
  // not lost for good.
  static SealingKey Load(const QString& file);

  SealingKey() = default;
  bool valid() const { return key_.size() == static_cast<std::size_t>(kKeySize); }

  // `plain` sealed; empty when the key is invalid or sealing failed.
  QByteArray Seal(const QByteArray& plain, const QByteArray& context) const;
  // The plain bytes; nothing when the key is invalid or `sealed` was not sealed with this key
  // and this context (or was changed since).
  std::optional<QByteArray> Open(const QByteArray& sealed, const QByteArray& context) const;
  // Whether `value` has the form of a sealed value of `plainSize` bytes.
  static bool LooksSealed(const QByteArray& value, int plainSize);

 private:
  SecretBytes key_;
};

}  // namespace db
