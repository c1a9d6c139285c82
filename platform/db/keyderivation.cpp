#include "platform/db/keyderivation.h"

#include <openssl/evp.h>
#include <sqlcipher/sqlite3.h>

#include <QList>
#include <optional>
#include <system_error>
#include <vector>

namespace db {
namespace {

constexpr int kKeyBytes = 32;   // AES-256
constexpr int kSaltBytes = 16;  // SQLCipher's file salt

// How this SQLCipher derives a file key from a passphrase: PBKDF2 with the HMAC and the count
// it reports for a fresh connection (3.x: HMAC-SHA1; 4.x names its algorithm).
struct Kdf {
  const EVP_MD* digest = nullptr;
  int iterations = 0;
};

QByteArray pragmaText(sqlite3* db, const char* sql) {
  sqlite3_stmt* s = nullptr;
  QByteArray out;
  if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
    out = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
  sqlite3_finalize(s);
  return out;
}

std::optional<Kdf> detectKdf() {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return std::nullopt;
  }
  // A key gives the connection its cipher settings; nothing is derived before a page is read.
  sqlite3_key(db, "k", 1);
  const QByteArray version = pragmaText(db, "PRAGMA cipher_version");
  const int iterations = pragmaText(db, "PRAGMA kdf_iter").toInt();
  const QByteArray algorithm = pragmaText(db, "PRAGMA cipher_kdf_algorithm");
  const QByteArray header = pragmaText(db, "PRAGMA cipher_plaintext_header_size");
  sqlite3_close(db);
  const int major = version.split('.').value(0).toInt();
  // The salt must be the first bytes of the file: no plain-text header before it.
  if (iterations <= 0 || (!header.isEmpty() && header.toInt() != 0)) return std::nullopt;
  Kdf k;
  k.iterations = iterations;
  if (major == 3 && algorithm.isEmpty()) {
    k.digest = EVP_sha1();
  } else if (major >= 4 && algorithm == "PBKDF2_HMAC_SHA512") {
    k.digest = EVP_sha512();
  } else if (major >= 4 && algorithm == "PBKDF2_HMAC_SHA256") {
    k.digest = EVP_sha256();
  } else if (major >= 4 && algorithm == "PBKDF2_HMAC_SHA1") {
    k.digest = EVP_sha1();
  } else {
    return std::nullopt;
  }
  return k;
}

// Detected once, on the thread that first asks (the main thread at start-up), so that workers
// get the answer without touching SQLCipher.
const std::optional<Kdf>& kdf() {
  static const std::optional<Kdf> k = detectKdf();
  return k;
}

bool derive(const Kdf& k, QByteArrayView password, QByteArrayView salt, SecretBytes* key) {
  key->resize(kKeyBytes);
  if (PKCS5_PBKDF2_HMAC(password.data(), int(password.size()),
                        reinterpret_cast<const unsigned char*>(salt.data()), int(salt.size()),
                        k.iterations, k.digest, kKeyBytes, key->data()) != 1) {
    key->wipe();
    return false;
  }
  return true;
}

}  // namespace

bool DerivePassphraseKey(QByteArrayView password, QByteArrayView salt, SecretBytes* key) {
  const std::optional<Kdf>& k = kdf();
  if (!k || salt.size() != kSaltBytes) return false;
  return derive(*k, password, salt, key);
}

KeyInAdvance KeyInAdvance::Start(QByteArrayView password, QByteArrayView salt) {
  KeyInAdvance ahead;
  const std::optional<Kdf>& k = kdf();
  if (!k || salt.size() != kSaltBytes) return ahead;
  ahead.password_ = SecretBytes::Copy(password);
  ahead.salt_ = salt.toByteArray();
  // The worker has copies of its own, so that nothing it reads is shared with this thread.
  auto work = [k = *k, password = SecretBytes::Copy(password),
               salt = std::vector<char>(salt.begin(), salt.end())]() {
    SecretBytes key;
    derive(k, password.view(), QByteArrayView(salt.data(), qsizetype(salt.size())), &key);
    return key;
  };
  try {
    ahead.key_ = std::async(std::launch::async, std::move(work));
  } catch (const std::system_error&) {
    return KeyInAdvance();  // no thread to be had: the key is derived when it is needed
  }
  return ahead;
}

bool KeyInAdvance::isFor(QByteArrayView password, QByteArrayView salt) const {
  return started() && password_.view() == password && QByteArrayView(salt_) == salt;
}

bool KeyInAdvance::take(SecretBytes* key) {
  if (!started()) return false;
  *key = key_.get();  // waits for the worker; leaves the future empty
  password_.wipe();
  salt_.clear();
  return !key->empty();
}

}  // namespace db
