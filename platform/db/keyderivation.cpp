#include "platform/db/keyderivation.h"

#include "platform/db/connection.h"

// SHA1_Init and the rest are deprecated in OpenSSL 3 in favour of EVP, whose digest states
// cannot be copied without an allocation; the derivation copies one twice a round.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/evp.h>
#include <openssl/sha.h>
#include <sqlcipher/sqlite3.h>

#include <QList>
#include <algorithm>
#include <optional>
#include <system_error>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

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
  PrepareLibrary();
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

}  // namespace

bool Pbkdf2HmacSha1(QByteArrayView password, QByteArrayView salt, int iterations,
                    unsigned char* out, int outBytes) {
  constexpr int kBlock = SHA_CBLOCK;        // 64
  constexpr int kHash = SHA_DIGEST_LENGTH;  // 20
  if (iterations < 1 || outBytes < 0) return false;
  // Everything derived from the password, cleansed on the way out.
  struct State {
    unsigned char key[kBlock] = {}, pad[kBlock], u[kHash], t[kHash];
    SHA_CTX inner, outer, round;
    ~State() { OPENSSL_cleanse(this, sizeof *this); }
  } st;
  bool ok = true;
  if (password.size() > kBlock) {
    ok = SHA1(reinterpret_cast<const unsigned char*>(password.data()), std::size_t(password.size()),
              st.key) != nullptr;
  } else {
    std::copy(password.begin(), password.end(), st.key);
  }
  // The inner and outer states of the HMAC, keyed once.
  const auto keyed = [&](SHA_CTX* ctx, unsigned char x) {
    for (int i = 0; i < kBlock; ++i) st.pad[i] = st.key[i] ^ x;
    return SHA1_Init(ctx) == 1 && SHA1_Update(ctx, st.pad, kBlock) == 1;
  };
  ok = ok && keyed(&st.inner, 0x36) && keyed(&st.outer, 0x5c);
  // u = HMAC(key, data), starting from copies of the keyed states.
  const auto hmac = [&](const void* data, std::size_t size, const void* more,
                        std::size_t moreSize) {
    st.round = st.inner;
    if (SHA1_Update(&st.round, data, size) != 1 ||
        (moreSize > 0 && SHA1_Update(&st.round, more, moreSize) != 1) ||
        SHA1_Final(st.u, &st.round) != 1)
      return false;
    st.round = st.outer;
    return SHA1_Update(&st.round, st.u, kHash) == 1 && SHA1_Final(st.u, &st.round) == 1;
  };
  for (quint32 index = 1, done = 0; ok && int(done) < outBytes; ++index) {
    const unsigned char count[4] = {
        static_cast<unsigned char>(index >> 24), static_cast<unsigned char>(index >> 16),
        static_cast<unsigned char>(index >> 8), static_cast<unsigned char>(index)};
    ok = hmac(salt.data(), std::size_t(salt.size()), count, sizeof count);
    std::copy(st.u, st.u + kHash, st.t);
    for (int round = 1; ok && round < iterations; ++round) {
      ok = hmac(st.u, kHash, nullptr, 0);
      for (int i = 0; i < kHash; ++i) st.t[i] ^= st.u[i];
    }
    const int take = std::min(kHash, outBytes - int(done));
    std::copy(st.t, st.t + take, out + done);
    done += quint32(take);
  }
  return ok;
}

namespace {

// Some library of the start-up leaves the upper halves of the AVX registers in use on the main
// thread (and a thread started from it inherits them); while they are, every SSE instruction of
// OpenSSL's SHA code pays a transition penalty on x86, which doubles the derivation's time.
// Clearing them is free: no vector value lives across a function call.
#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx"))) void clearUpperVectorHalvesAvx() {
  _mm256_zeroupper();
}
void clearUpperVectorHalves() {
  if (__builtin_cpu_supports("avx")) clearUpperVectorHalvesAvx();
}
#else
void clearUpperVectorHalves() {}
#endif

bool derive(const Kdf& k, QByteArrayView password, QByteArrayView salt, SecretBytes* key) {
  clearUpperVectorHalves();
  key->resize(kKeyBytes);
  const bool ok =
      EVP_MD_get_type(k.digest) == NID_sha1
          ? Pbkdf2HmacSha1(password, salt, k.iterations, key->data(), kKeyBytes)
          : PKCS5_PBKDF2_HMAC(password.data(), int(password.size()),
                              reinterpret_cast<const unsigned char*>(salt.data()), int(salt.size()),
                              k.iterations, k.digest, kKeyBytes, key->data()) == 1;
  if (!ok) {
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
