#include "platform/db/sessionkey.h"

#include <openssl/evp.h>
#include <sqlcipher/sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <optional>

#include "platform/db/connection.h"
#include "platform/db/dberror.h"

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

const std::optional<Kdf>& kdf() {
  static const std::optional<Kdf> k = detectKdf();
  return k;
}

}  // namespace

bool DerivePassphraseKey(QByteArrayView password, QByteArrayView salt, SecretBytes* key) {
  const std::optional<Kdf>& k = kdf();
  if (!k || salt.size() != kSaltBytes) return false;
  key->resize(kKeyBytes);
  if (PKCS5_PBKDF2_HMAC(password.data(), int(password.size()),
                        reinterpret_cast<const unsigned char*>(salt.data()), int(salt.size()),
                        k->iterations, k->digest, kKeyBytes, key->data()) != 1) {
    key->wipe();
    return false;
  }
  return true;
}

QByteArray FileSalt(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray salt = f.read(kSaltBytes);
  return salt.size() == kSaltBytes ? salt : QByteArray();
}

void SessionKey::setPassword(const QByteArray& password) {
  forgetDerived();
  passwordOnly_ = false;
  password_ = password;
}

void SessionKey::clear() {
  forgetDerived();
  password_.clear();
}

void SessionKey::forgetDerived() {
  key_.wipe();
  salt_.clear();
  proven_ = false;
}

bool SessionKey::derive(const QByteArray& salt) {
  forgetDerived();
  if (!DerivePassphraseKey(password_, salt, &key_)) {
    passwordOnly_ = true;  // a derivation this program does not know: the password does it all
    return false;
  }
  ++derivations_;
  salt_ = salt;
  return true;
}

SecretBytes SessionKey::newFileKey() const {
  return proven() ? SecretBytes::RawKeyText(key_, salt_) : SecretBytes();
}

SecretBytes SessionKey::fileKey() const {
  return proven() ? SecretBytes::RawKeyText(key_) : SecretBytes();
}

bool SessionKey::open(Connection& c, const QString& path, bool create, int busyTimeoutMs,
                      bool* sharedSalt) {
  bool shared = false;
  if (sharedSalt) *sharedSalt = false;
  if (!QFileInfo(path).isFile()) {
    if (create && proven()) {
      const SecretBytes k = newFileKey();
      shared = c.open(path, k.view(), true, busyTimeoutMs);
      if (sharedSalt) *sharedSalt = shared;
      return shared;
    }
    return c.open(path, password_, create, busyTimeoutMs);
  }
  const QByteArray salt = FileSalt(path);
  if (!passwordOnly_ && !salt.isEmpty() && (!key_.empty() || derive(salt)) && salt == salt_) {
    const SecretBytes k = SecretBytes::RawKeyText(key_);
    if (c.open(path, k.view(), create, busyTimeoutMs)) {
      proven_ = true;
      if (sharedSalt) *sharedSalt = true;
      return true;
    }
    // A proven key that does not open a file with its salt: the file is damaged or was made
    // with another password, and the password cannot open it either.
    if (c.errorKind() != ErrorKind::Damaged || proven_) return false;
    const bool opened = c.open(path, password_, create, busyTimeoutMs);
    if (opened) {
      // The password opens what the derived key did not: the derivation here is not SQLCipher's.
      passwordOnly_ = true;
      ReportError(
          QStringLiteral("the table files are opened with the password: the key derived "
                         "here does not fit this SQLCipher"));
    }
    // Either way another file's salt may serve better as the shared one.
    forgetDerived();
    return opened;
  }
  return c.open(path, password_, create, busyTimeoutMs);
}

bool SessionKey::attach(Connection& c, const QString& path, const QString& alias) {
  if (proven() && FileSalt(path) == salt_) {
    const SecretBytes k = fileKey();
    return c.attach(path, alias, k.view());
  }
  return c.attach(path, alias, password_);
}

void SessionKey::adopt(const QString& path, int busyTimeoutMs) {
  if (proven() || passwordOnly_) return;
  forgetDerived();
  Connection probe;
  open(probe, path, false, busyTimeoutMs);  // derives for its salt and proves the key on it
}

}  // namespace db
