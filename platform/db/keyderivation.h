#pragma once
// How a table file's key is derived from the password: at once, or on a worker thread ahead of
// the first open.
//
// The derivation takes tens of milliseconds. A start-up that knows the password and the salt of
// the first file it will open can start it before it makes its windows (KeyInAdvance::Start);
// the session takes the result when it first needs the key (SessionKey::offer), waiting for the
// worker when it has not finished yet. The worker only computes: it sees no table, no window and
// no timer. A derivation that is never taken is waited for when its object goes, so no thread
// outlives it, and the key is wiped either way.
#include <QByteArray>
#include <QByteArrayView>
#include <future>

#include "platform/db/secretbytes.h"

namespace db {

// PBKDF2-HMAC-SHA1 (RFC 8018, RFC 2104), SQLCipher 3's derivation: the `outBytes` bytes that
// OpenSSL's PKCS5_PBKDF2_HMAC gives, in about half its time. OpenSSL 3 sets up a new HMAC
// context for every one of the tens of thousands of rounds, which costs more than the hashing;
// here the keyed inner and outer SHA-1 states are prepared once and each round copies them.
bool Pbkdf2HmacSha1(QByteArrayView password, QByteArrayView salt, int iterations,
                    unsigned char* out, int outBytes);

// The key SQLCipher derives from `password` for a file with `salt`, with the key derivation of
// the SQLCipher this program runs on. False when that derivation is not known here.
bool DerivePassphraseKey(QByteArrayView password, QByteArrayView salt, SecretBytes* key);

class KeyInAdvance {
 public:
  KeyInAdvance() = default;  // no derivation
  KeyInAdvance(KeyInAdvance&&) noexcept = default;
  KeyInAdvance& operator=(KeyInAdvance&&) noexcept = default;
  ~KeyInAdvance() = default;  // the future waits for the worker; the key in it is wiped

  // Starts deriving the key of `password` for a file with `salt`, as DerivePassphraseKey would.
  // Nothing starts for a salt of another size, a derivation not known here, or when no thread
  // can be started: the session then derives the key itself when it needs it.
  static KeyInAdvance Start(QByteArrayView password, QByteArrayView salt);

  bool started() const { return key_.valid(); }
  // Whether this is the derivation of `password` for `salt`.
  bool isFor(QByteArrayView password, QByteArrayView salt) const;
  // Waits for the worker and moves the key into `key`; false when the derivation failed.
  // Nothing is left to take afterwards.
  bool take(SecretBytes* key);

 private:
  SecretBytes password_;  // to tell whether the session's password is still the same
  QByteArray salt_;
  std::future<SecretBytes> key_;  // empty when the derivation failed
};

}  // namespace db
