/*
 * Builds a session's admission on libsodium. First comes a transcript hash over the application,
 * both players' numbers, names and keys. Next comes a master key that mixes the crypto_kx session
 * keys with a key from the call's secret and with that hash, and four subkeys are drawn from it.
 * The seal keys carry each side's signed identity key and the dialler's confirm tag. A short
 * string from the transcript lets the users compare what each side saw.
 */
#include "platform/peer/handshake.h"

#include <sodium.h>

#include <QtEndian>
#include <cstring>

namespace peer::handshake {

namespace handshake_detail {

// Each label is hashed with its terminating NUL, and each use of the hash has its own label, so no
// two uses produce matching values.
constexpr char kLabel[] = "tolbrin peer session 2";
constexpr char kSecretLabel[] = "tolbrin call secret key";
constexpr char kCommitLabel[] = "tolbrin dialler key commitment";
constexpr char kAuthLabel[] = "tolbrin short authentication string";
constexpr char kNameLabel[] = "tolbrin sealed user numbers";
// Sized so that a length byte, the name bytes and the tag fill a SealedName exactly.
constexpr std::size_t kNameBytes = kSealedNameSize - 1 - kTagSize;
// 32 symbols: no 0/O, 1/I.
constexpr char kAuthAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
// Exactly crypto_kdf_CONTEXTBYTES characters with no terminator, as crypto_kdf expects.
constexpr char kKdfContext[crypto_kdf_CONTEXTBYTES] = {'t', 'o', 'l', 'b', 'p', 'e', 'e', 'r'};
enum SubKey : std::uint64_t { DiallerSeal = 1, HostSeal = 2, DiallerToHost = 3, HostToDialler = 4 };

// A key of kKeySize bytes for one use (`label`) from the call's secret.
void SecretAsKey(const char* label, std::size_t labelSize, const QByteArray& secret,
                 unsigned char* out) {
  crypto_generichash_state st;
  crypto_generichash_init(&st, nullptr, 0, kKeySize);
  crypto_generichash_update(&st, reinterpret_cast<const unsigned char*>(label), labelSize);
  crypto_generichash_update(&st, reinterpret_cast<const unsigned char*>(secret.constData()),
                            static_cast<unsigned long long>(secret.size()));
  crypto_generichash_final(&st, out, kKeySize);
}

void HashName(crypto_generichash_state* st, const QByteArray& name) {
  // The length byte keeps neighbouring fields apart: the name "ab" followed by a key cannot hash
  // like the name "a" followed by a key that starts with "b".
  const auto n = static_cast<std::uint8_t>(name.size());
  crypto_generichash_update(st, &n, 1);
  crypto_generichash_update(st, reinterpret_cast<const unsigned char*>(name.constData()), n);
}

void HashU32(crypto_generichash_state* st, std::uint32_t v) {
  unsigned char b[4];
  // A fixed little-endian order, so hosts of either byte order hash the same four bytes.
  qToLittleEndian(v, b);
  crypto_generichash_update(st, b, 4);
}

Key TranscriptHash(const Transcript& t) {
  crypto_generichash_state st;
  crypto_generichash_init(&st, nullptr, 0, kKeySize);
  // Both sides must feed the same fields in this order. A difference in any one field gives a
  // different hash, and with it different keys, auth string and signatures.
  crypto_generichash_update(&st, reinterpret_cast<const unsigned char*>(kLabel), sizeof kLabel);
  crypto_generichash_update(&st, t.application.data(), t.application.size());
  HashU32(&st, t.diallerPlayer);
  HashName(&st, t.diallerName);
  crypto_generichash_update(&st, t.diallerKey.data(), t.diallerKey.size());
  HashU32(&st, t.hostPlayer);
  HashName(&st, t.hostName);
  crypto_generichash_update(&st, t.hostKey.data(), t.hostKey.size());
  Key out{};
  crypto_generichash_final(&st, out.data(), out.size());
  return out;
}

// What a side signs: its role and the transcript.
QByteArray Signed(bool dialler, const Keys& keys) {
  // The role letter means a dialler's signature cannot pass as a host's over the same transcript,
  // nor the other way round.
  QByteArray m(1, dialler ? 'D' : 'H');
  m.append(reinterpret_cast<const char*>(keys.transcriptHash.data()), kKeySize);
  return m;
}

void Nonce(unsigned char (&n)[crypto_aead_chacha20poly1305_ietf_NPUBBYTES], bool dialler) {
  std::memset(n, 0, sizeof n);
  // Under each role's seal key, SealIdentity uses this role-letter nonce, and MakeConfirm's 'C'
  // nonce differs from the dialler's 'D'.
  n[0] = dialler ? 'D' : 'H';
}

}  // namespace handshake_detail

bool Ready() {
  // A function-local static, so sodium_init runs once even when threads call this together, and a
  // failure (-1) is remembered for later calls.
  static const bool ok = sodium_init() >= 0;
  return ok;
}

bool Identity::valid() const {
  return publicKey.size() == static_cast<qsizetype>(kIdentityKeySize) &&
         secretKey.size() == static_cast<qsizetype>(kIdentitySecretSize);
}

Identity Identity::Make() {
  Identity id;
  // Without libsodium the identity stays empty, and valid() is false.
  if (!Ready()) return id;
  id.publicKey.resize(kIdentityKeySize);
  id.secretKey.resize(kIdentitySecretSize);
  crypto_sign_keypair(reinterpret_cast<unsigned char*>(id.publicKey.data()),
                      reinterpret_cast<unsigned char*>(id.secretKey.data()));
  return id;
}

Ephemeral::Ephemeral() {
  Ready();
  crypto_kx_keypair(publicKey.data(), secretKey.data());
}

Ephemeral::~Ephemeral() {
  sodium_memzero(secretKey.data(), secretKey.size());
}

Keys::~Keys() {
  // Zeroes the whole object, the transcript hash included.
  sodium_memzero(this, sizeof *this);
}

bool Derive(bool dialler, const Ephemeral& own, const Key& theirs, const QByteArray& secret,
            const Transcript& t, Keys* out) {
  using namespace handshake_detail;
  // rx and tx as crypto_kx names them: the dialler is its client, the host its server.
  unsigned char rx[crypto_kx_SESSIONKEYBYTES], tx[crypto_kx_SESSIONKEYBYTES];
  const int r = dialler ? crypto_kx_client_session_keys(rx, tx, own.publicKey.data(),
                                                        own.secretKey.data(), theirs.data())
                        : crypto_kx_server_session_keys(rx, tx, own.publicKey.data(),
                                                        own.secretKey.data(), theirs.data());
  // Non-zero when libsodium rejects their public key; `out` is then left untouched.
  if (r != 0) return false;
  // The dialler's tx and the host's rx are the same dialler-to-host key, so both ends get the same
  // toHost and toDialler and hash them in the same order.
  const unsigned char* toHost = dialler ? tx : rx;
  const unsigned char* toDialler = dialler ? rx : tx;

  // The call's secret, of any length, as a key of its own.
  unsigned char psk[kKeySize];
  SecretAsKey(kSecretLabel, sizeof kSecretLabel, secret, psk);
  crypto_generichash_state st;

  out->transcriptHash = TranscriptHash(t);
  unsigned char master[crypto_kdf_KEYBYTES];
  // BLAKE2b keyed with the secret's key, over the transcript hash and both kx keys. A side with
  // another secret or transcript gets another master, and none of the four subkeys would match.
  crypto_generichash_init(&st, psk, sizeof psk, sizeof master);
  crypto_generichash_update(&st, out->transcriptHash.data(), kKeySize);
  crypto_generichash_update(&st, toHost, crypto_kx_SESSIONKEYBYTES);
  crypto_generichash_update(&st, toDialler, crypto_kx_SESSIONKEYBYTES);
  crypto_generichash_final(&st, master, sizeof master);

  // The four subkeys differ only by their SubKey id under the same context.
  crypto_kdf_derive_from_key(out->diallerSeal.data(), kKeySize, DiallerSeal, kKdfContext, master);
  crypto_kdf_derive_from_key(out->hostSeal.data(), kKeySize, HostSeal, kKdfContext, master);
  crypto_kdf_derive_from_key(out->diallerToHost.data(), kKeySize, DiallerToHost, kKdfContext,
                             master);
  crypto_kdf_derive_from_key(out->hostToDialler.data(), kKeySize, HostToDialler, kKdfContext,
                             master);
  sodium_memzero(rx, sizeof rx);
  sodium_memzero(tx, sizeof tx);
  sodium_memzero(psk, sizeof psk);
  sodium_memzero(master, sizeof master);
  return true;
}

SealedIdentity SealIdentity(const Identity& identity, bool dialler, const Keys& keys) {
  using namespace handshake_detail;
  // The public key followed by a detached signature, made with the identity's secret key, over the
  // role letter and the transcript hash.
  unsigned char plain[kIdentityKeySize + kSignatureSize] = {};
  std::memcpy(plain, identity.publicKey.constData(), kIdentityKeySize);
  const QByteArray m = Signed(dialler, keys);
  crypto_sign_detached(plain + kIdentityKeySize, nullptr,
                       reinterpret_cast<const unsigned char*>(m.constData()),
                       static_cast<unsigned long long>(m.size()),
                       reinterpret_cast<const unsigned char*>(identity.secretKey.constData()));
  unsigned char nonce[crypto_aead_chacha20poly1305_ietf_NPUBBYTES];
  Nonce(nonce, dialler);
  SealedIdentity out{};
  unsigned long long n = 0;
  crypto_aead_chacha20poly1305_ietf_encrypt(
      out.data(), &n, plain, sizeof plain, keys.transcriptHash.data(), kKeySize, nullptr, nonce,
      dialler ? keys.diallerSeal.data() : keys.hostSeal.data());
  return out;
}

QByteArray OpenIdentity(const SealedIdentity& sealed, bool fromDialler, const Keys& keys) {
  using namespace handshake_detail;
  unsigned char plain[kIdentityKeySize + kSignatureSize];
  unsigned char nonce[crypto_aead_chacha20poly1305_ietf_NPUBBYTES];
  Nonce(nonce, fromDialler);
  unsigned long long n = 0;
  // An empty QByteArray when the tag does not open, or when the plaintext is not exactly a key
  // plus a signature.
  if (crypto_aead_chacha20poly1305_ietf_decrypt(
          plain, &n, nullptr, sealed.data(), sealed.size(), keys.transcriptHash.data(), kKeySize,
          nonce, fromDialler ? keys.diallerSeal.data() : keys.hostSeal.data()) != 0 ||
      n != sizeof plain)
    return {};
  const QByteArray m = Signed(fromDialler, keys);
  // Verified with the public key carried in the same plaintext, over the sender's role and this
  // transcript.
  if (crypto_sign_verify_detached(plain + kIdentityKeySize,
                                  reinterpret_cast<const unsigned char*>(m.constData()),
                                  static_cast<unsigned long long>(m.size()), plain) != 0)
    return {};
  return QByteArray(reinterpret_cast<const char*>(plain), kIdentityKeySize);
}

Key Commitment(const Key& ephemeralKey) {
  using namespace handshake_detail;
  crypto_generichash_state st;
  // Unkeyed: the same key always gives the same commitment, and a different key gives a different
  // one.
  crypto_generichash_init(&st, nullptr, 0, kKeySize);
  crypto_generichash_update(&st, reinterpret_cast<const unsigned char*>(kCommitLabel),
                            sizeof kCommitLabel);
  crypto_generichash_update(&st, ephemeralKey.data(), ephemeralKey.size());
  Key out{};
  crypto_generichash_final(&st, out.data(), out.size());
  return out;
}

QString AuthString(const Keys& keys) {
  using namespace handshake_detail;
  unsigned char h[8];
  crypto_generichash_state st;
  crypto_generichash_init(&st, nullptr, 0, sizeof h);
  crypto_generichash_update(&st, reinterpret_cast<const unsigned char*>(kAuthLabel),
                            sizeof kAuthLabel);
  crypto_generichash_update(&st, keys.transcriptHash.data(), kKeySize);
  crypto_generichash_final(&st, h, sizeof h);
  std::uint64_t bits = 0;
  // The 8 hash bytes become one 64-bit number, with the first byte highest.
  for (unsigned char b : h) bits = (bits << 8) | b;
  QString out;
  // Each symbol takes the lowest five bits and then shifts them out: low bits 00011 pick the
  // fourth symbol. Twelve symbols take five hash bits each.
  for (int i = 0; i < kAuthStringLength; ++i, bits >>= 5)
    out.append(QLatin1Char(kAuthAlphabet[bits & 31]));
  return out;
}

namespace handshake_detail {

struct NameSeal {
  unsigned char key[crypto_aead_chacha20poly1305_ietf_KEYBYTES];
  unsigned char nonce[crypto_aead_chacha20poly1305_ietf_NPUBBYTES];
  NameSeal(const QByteArray& secret, bool dialler, const Key& fresh) {
    // The key depends only on the secret and the label, so no exchanged keys are needed to seal or
    // open a name.
    SecretAsKey(kNameLabel, sizeof kNameLabel, secret, key);
    // The role keeps the Hello's and the Challenge's nonces apart; `fresh` is new each time.
    nonce[0] = dialler ? 'D' : 'H';
    // The nonce is 12 bytes, so this takes the first 11 bytes of `fresh` after the role letter.
    std::memcpy(nonce + 1, fresh.data(), sizeof nonce - 1);
  }
  ~NameSeal() { sodium_memzero(key, sizeof key); }
};

}  // namespace handshake_detail

SealedName SealName(const QByteArray& secret, bool dialler, const Key& fresh,
                    const QByteArray& binding, const QByteArray& name) {
  const handshake_detail::NameSeal seal(secret, dialler, fresh);
  // Zero-filled, so a sealed name has the same size whatever the name's length. A 5-byte name
  // becomes the length byte 5, five name bytes, then zeros.
  unsigned char plain[1 + handshake_detail::kNameBytes] = {};
  // Longer names are cut to kNameBytes bytes.
  const QByteArray cut = name.left(static_cast<qsizetype>(handshake_detail::kNameBytes));
  plain[0] = static_cast<unsigned char>(cut.size());
  std::memcpy(plain + 1, cut.constData(), static_cast<std::size_t>(cut.size()));
  SealedName out{};
  unsigned long long n = 0;
  crypto_aead_chacha20poly1305_ietf_encrypt(
      out.data(), &n, plain, sizeof plain, reinterpret_cast<const unsigned char*>(binding.constData()),
      static_cast<unsigned long long>(binding.size()), nullptr, seal.nonce, seal.key);
  return out;
}

std::optional<QByteArray> OpenName(const QByteArray& secret, bool dialler, const Key& fresh,
                                   const QByteArray& binding, const SealedName& sealed) {
  const handshake_detail::NameSeal seal(secret, dialler, fresh);
  unsigned char plain[1 + handshake_detail::kNameBytes] = {};
  unsigned long long n = 0;
  // nullopt when the tag fails, the size is wrong, or the length byte claims more than kNameBytes.
  // An empty name opens as an empty QByteArray, not as nullopt.
  if (crypto_aead_chacha20poly1305_ietf_decrypt(
          plain, &n, nullptr, sealed.data(), sealed.size(),
          reinterpret_cast<const unsigned char*>(binding.constData()),
          static_cast<unsigned long long>(binding.size()), seal.nonce, seal.key) != 0 ||
      n != sizeof plain || plain[0] > handshake_detail::kNameBytes)
    return std::nullopt;
  return QByteArray(reinterpret_cast<const char*>(plain + 1), plain[0]);
}

ConfirmTag MakeConfirm(const Keys& keys) {
  // 'C' followed by zeros, unlike the 'D' nonce of the identity seal under the same dialler seal
  // key.
  unsigned char nonce[crypto_aead_chacha20poly1305_ietf_NPUBBYTES] = {'C'};
  ConfirmTag tag{};
  unsigned long long n = 0;
  // An empty message, so the tag alone covers the transcript hash. It matches only for a side
  // holding the same dialler seal key and transcript.
  crypto_aead_chacha20poly1305_ietf_encrypt(tag.data(), &n, nullptr, 0, keys.transcriptHash.data(),
                                            kKeySize, nullptr, nonce, keys.diallerSeal.data());
  return tag;
}

bool CheckConfirm(const ConfirmTag& tag, const Keys& keys) {
  unsigned char nonce[crypto_aead_chacha20poly1305_ietf_NPUBBYTES] = {'C'};
  unsigned long long n = 0;
  // True only when the tag is the one this side's keys would make.
  return crypto_aead_chacha20poly1305_ietf_decrypt(nullptr, &n, nullptr, tag.data(), tag.size(),
                                                   keys.transcriptHash.data(), kKeySize, nonce,
                                                   keys.diallerSeal.data()) == 0;
}

}  // namespace peer::handshake
