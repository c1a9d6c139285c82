#pragma once
// The key exchange that opens a session between its two players, over X25519 and BLAKE2b
// (libsodium's crypto_kx), with the call's secret mixed in as a pre-shared key:
//
//   Hello     dialler -> host  a commitment to its ephemeral key, and its name sealed under
//                              a key of the call's secret (SealName)
//   Challenge host -> dialler  its ephemeral key and its name, sealed the same way (nothing
//                              a guess of the secret could be checked against offline)
//   Proof     dialler -> host  its ephemeral key, and sealed: its identity key and its
//                              signature of the exchange
//   Accept    host -> dialler  sealed: the same for the host
//   Confirm   dialler -> host  the dialler took the host's key
//
// The keys that seal the Proof and the Accept, and the traffic after them, come from both
// ephemeral keys and the secret, so a Proof opens only for a host that holds the secret and
// took part in this very exchange: a dialler without the secret learns nothing it could test
// a guess against, and a recorded exchange replayed later fails. The exchange's transcript
// names both players' user numbers as each side expects them, so a Proof made for another
// pair of users does not open either.
//
// The dialler shows its ephemeral key only after the host has shown its own, and the host
// checks it against the Hello's commitment: neither side picks its key knowing the other's,
// so one who stands between the two and runs an exchange with each cannot steer the two
// exchanges' short authentication strings (AuthString) to the same text; they match by
// chance once in about a million.
#include <QByteArray>
#include <QString>
#include <array>
#include <optional>
#include <cstdint>

#include "platform/peer/types.h"

namespace peer::handshake {

inline constexpr std::size_t kKeySize = 32;
inline constexpr std::size_t kIdentityKeySize = 32;     // public signing key
inline constexpr std::size_t kIdentitySecretSize = 64;  // secret signing key
inline constexpr std::size_t kSignatureSize = 64;
inline constexpr std::size_t kTagSize = 16;
// A sealed identity: the public key and its signature of the transcript, and the tag.
inline constexpr std::size_t kSealedIdentitySize = kIdentityKeySize + kSignatureSize + kTagSize;

using Key = std::array<std::uint8_t, kKeySize>;
using SealedIdentity = std::array<std::uint8_t, kSealedIdentitySize>;
// A sealed user number: its length, the name padded to the longest (64 bytes), and the tag.
inline constexpr std::size_t kSealedNameSize = 1 + 64 + kTagSize;
using SealedName = std::array<std::uint8_t, kSealedNameSize>;

// Makes libsodium ready; false when it cannot be (then no session starts).
bool Ready();

// A long-term identity: a signing key pair. Empty when not made.
struct Identity {
  QByteArray publicKey;  // kIdentityKeySize bytes
  QByteArray secretKey;  // kIdentitySecretSize bytes
  bool valid() const;
  static Identity Make();
};

// An ephemeral key pair; the secret half is wiped when it goes.
struct Ephemeral {
  Key publicKey{};
  Key secretKey{};
  Ephemeral();
  ~Ephemeral();
  Ephemeral(const Ephemeral&) = delete;
  Ephemeral& operator=(const Ephemeral&) = delete;
};

// What both sides put into the transcript, each from its own view.
struct Transcript {
  ApplicationId application{};
  PlayerId diallerPlayer = 0;
  QByteArray diallerName;  // the dialler's user number (the host: the one it expects)
  Key diallerKey{};
  PlayerId hostPlayer = 0;
  QByteArray hostName;  // the host's user number (the dialler: the one it expects)
  Key hostKey{};
};

// The keys of one exchange; wiped when they go.
struct Keys {
  Key transcriptHash{};
  Key diallerSeal{};  // seals the Proof
  Key hostSeal{};     // seals the Accept
  Key diallerToHost{};
  Key hostToDialler{};
  ~Keys();
};

// Derives the keys on either side: `dialler` tells which of the two `own` is. False when the
// other side's ephemeral key is not a usable one.
bool Derive(bool dialler, const Ephemeral& own, const Key& theirs, const QByteArray& secret,
            const Transcript& t, Keys* out);

// Seals `identity`'s public key and its signature of the transcript under `sealKey`.
SealedIdentity SealIdentity(const Identity& identity, bool dialler, const Keys& keys);
// Opens a sealed identity and checks its signature: the other side's public key, or empty
// when the seal does not open (another secret or another exchange) or the signature is wrong.
QByteArray OpenIdentity(const SealedIdentity& sealed, bool fromDialler, const Keys& keys);

// What the Hello carries in place of the dialler's ephemeral key.
Key Commitment(const Key& ephemeralKey);

// Seals a user number (at most 64 bytes, longer ones are cut) for the Hello (`dialler`) or
// the Challenge under a key of the call's secret, with `fresh` (the dialler's commitment or
// the host's ephemeral key, new for each exchange) as its nonce and `binding` as what the
// tag covers besides. Only a holder of the secret makes one that opens: a host spends
// nothing on a Hello that does not, and the path does not see who calls whom.
SealedName SealName(const QByteArray& secret, bool dialler, const Key& fresh,
                    const QByteArray& binding, const QByteArray& name);
// The user number, or nothing when the seal does not open under this secret and binding.
std::optional<QByteArray> OpenName(const QByteArray& secret, bool dialler, const Key& fresh,
                                   const QByteArray& binding, const SealedName& sealed);

// The exchange's short authentication string: four characters of an alphabet without look-
// alikes (20 bits of the transcript's hash), the same on both sides exactly when both took
// part in one exchange. Each user reads it to the other to find one who stands between them.
inline constexpr int kAuthStringLength = 4;
QString AuthString(const Keys& keys);

// The dialler's Confirm: a tag only the holder of this exchange's keys can make.
using ConfirmTag = std::array<std::uint8_t, kTagSize>;
ConfirmTag MakeConfirm(const Keys& keys);
bool CheckConfirm(const ConfirmTag& tag, const Keys& keys);

}  // namespace peer::handshake
