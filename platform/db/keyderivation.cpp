#include "platform/db/keyderivation.h"

#include <openssl/evp.h>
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

// A digest context, freed (and its state cleansed) when it goes.
class DigestContext {
 public:
  DigestContext() : ctx_(EVP_MD_CTX_new()) {}
  ~DigestContext() { EVP_MD_CTX_free(ctx_); }
  DigestContext(const DigestContext&) = delete;
  DigestContext& operator=(const DigestContext&) = delete;
  EVP_MD_CTX* get() const { return ctx_; }

 private:
  EVP_MD_CTX* ctx_;
};

}  // namespace

// OpenSSL 3 sets up a new HMAC context for every one of the tens of thousands of rounds, which
// costs more than the hashing itself; here the two keyed digest states are prepared once and
// each round only copies them.
bool Pbkdf2Hmac(const evp_md_st* digest, QByteArrayView password, QByteArrayView salt,
                int iterations, unsigned char* out, int outBytes) {
  const int blockBytes = EVP_MD_get_block_size(digest);
  const int hashBytes = EVP_MD_get_size(digest);
  constexpr int kMaxBlock = 128;  // SHA-512's
  if (blockBytes <= 0 || blockBytes > kMaxBlock || hashBytes <= 0 ||
      hashBytes > EVP_MAX_MD_SIZE || iterations < 1)
    return false;
  DigestContext inner, outer, work;
  SecretBytes pad(kMaxBlock);  // the HMAC key, zero-padded to the block
  SecretBytes u(EVP_MAX_MD_SIZE), t(EVP_MAX_MD_SIZE);
  bool ok = inner.get() && outer.get() && work.get();
  if (ok && password.size() > blockBytes) {
    ok = EVP_Digest(password.data(), std::size_t(password.size()), pad.data(), nullptr, digest,
                    nullptr) == 1;
  } else if (ok) {
    std::copy(password.begin(), password.end(), pad.data());
  }
  // A digest state that has taken in the key padded with `x`.
  const auto keyed = [&](EVP_MD_CTX* ctx, unsigned char x) {
    SecretBytes padded{static_cast<std::size_t>(blockBytes)};
    for (int i = 0; i < blockBytes; ++i) padded.data()[i] = pad.data()[i] ^ x;
    return EVP_DigestInit_ex(ctx, digest, nullptr) == 1 &&
           EVP_DigestUpdate(ctx, padded.data(), padded.size()) == 1;
  };
  ok = ok && keyed(inner.get(), 0x36) && keyed(outer.get(), 0x5c);
  // One HMAC of what `feed` puts into the inner state, into u.
  const auto hmac = [&](auto feed) {
    return EVP_MD_CTX_copy_ex(work.get(), inner.get()) == 1 && feed(work.get()) &&
           EVP_DigestFinal_ex(work.get(), u.data(), nullptr) == 1 &&
           EVP_MD_CTX_copy_ex(work.get(), outer.get()) == 1 &&
           EVP_DigestUpdate(work.get(), u.data(), std::size_t(hashBytes)) == 1 &&
           EVP_DigestFinal_ex(work.get(), u.data(), nullptr) == 1;
  };
  for (quint32 index = 1, done = 0; ok && int(done) < outBytes; ++index) {
    const unsigned char count[4] = {static_cast<unsigned char>(index >> 24),
                                    static_cast<unsigned char>(index >> 16),
                                    static_cast<unsigned char>(index >> 8),
                                    static_cast<unsigned char>(index)};
    ok = hmac([&](EVP_MD_CTX* ctx) {
      return EVP_DigestUpdate(ctx, salt.data(), std::size_t(salt.size())) == 1 &&
             EVP_DigestUpdate(ctx, count, sizeof count) == 1;
    });
    std::copy(u.data(), u.data() + hashBytes, t.data());
    for (int round = 1; ok && round < iterations; ++round) {
      ok = hmac([&](EVP_MD_CTX* ctx) {
        return EVP_DigestUpdate(ctx, u.data(), std::size_t(hashBytes)) == 1;
      });
      for (int i = 0; i < hashBytes; ++i) t.data()[i] ^= u.data()[i];
    }
    const int take = std::min(hashBytes, outBytes - int(done));
    std::copy(t.data(), t.data() + take, out + done);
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
  if (!Pbkdf2Hmac(k.digest, password, salt, k.iterations, key->data(), kKeyBytes)) {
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
