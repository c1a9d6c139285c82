#include "platform/db/sessionkey.h"

#include <QFile>
#include <QFileInfo>
#include <mutex>
#include <vector>

#include <openssl/crypto.h>

#include "platform/db/connection.h"
#include "platform/db/dberror.h"

namespace db {
namespace {

constexpr int kSaltBytes = 16;  // SQLCipher's file salt
// A process opens the files of one password, with a shared salt each for the folders it met:
// a few entries are plenty, and the oldest goes first.
constexpr std::size_t kProvenKeysKept = 4;

struct ProvenKey {
  SecretBytes password;
  QByteArray salt;
  SecretBytes key;
};

// Sessions may open tables on more than one thread, so the list is behind a lock.
std::mutex& provenLock() {
  static std::mutex m;
  return m;
}
std::vector<ProvenKey>& provenKeys() {
  static std::vector<ProvenKey> keys;
  return keys;
}

bool samePassword(const SecretBytes& kept, const QByteArray& password) {
  return kept.size() == std::size_t(password.size()) &&
         CRYPTO_memcmp(kept.data(), password.constData(), kept.size()) == 0;
}

// The key proven for `password` and `salt` (any salt when it is empty: the newest), copied
// into `key` and `saltOut`.
bool findProven(const QByteArray& password, const QByteArray& salt, SecretBytes* key,
                QByteArray* saltOut) {
  std::lock_guard lock(provenLock());
  const std::vector<ProvenKey>& keys = provenKeys();
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
    if (!samePassword(it->password, password) || (!salt.isEmpty() && it->salt != salt)) continue;
    *key = SecretBytes::Copy(it->key.view());
    *saltOut = it->salt;
    return true;
  }
  return false;
}

void rememberProven(const QByteArray& password, const QByteArray& salt, const SecretBytes& key) {
  std::lock_guard lock(provenLock());
  std::vector<ProvenKey>& keys = provenKeys();
  for (auto it = keys.begin(); it != keys.end(); ++it) {
    if (samePassword(it->password, password) && it->salt == salt) {
      keys.erase(it);
      break;
    }
  }
  if (keys.size() >= kProvenKeysKept) keys.erase(keys.begin());
  keys.push_back(ProvenKey{SecretBytes::Copy(password), salt, SecretBytes::Copy(key.view())});
}

}  // namespace

void ForgetProvenKeys() {
  std::lock_guard lock(provenLock());
  provenKeys().clear();  // each entry wipes its bytes as it goes
}

QByteArray FileSalt(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray salt = f.read(kSaltBytes);
  return salt.size() == kSaltBytes ? salt : QByteArray();
}

void SessionKey::setPassword(const QByteArray& password) {
  forgetDerived();
  ahead_ = KeyInAdvance();
  passwordOnly_ = false;
  password_ = password;
}

void SessionKey::clear() {
  forgetDerived();
  ahead_ = KeyInAdvance();
  password_.clear();
}

void SessionKey::forgetDerived() {
  key_.wipe();
  salt_.clear();
  proven_ = false;
}

bool SessionKey::derive(const QByteArray& salt) {
  forgetDerived();
  QByteArray provenSalt;
  if (findProven(password_, salt, &key_, &provenSalt)) {
    salt_ = provenSalt;
    return true;
  }
  const bool ahead = ahead_.isFor(password_, salt);
  if (!(ahead ? ahead_.take(&key_) : DerivePassphraseKey(password_, salt, &key_))) {
    passwordOnly_ = true;  // a derivation this program does not know: the password does it all
    return false;
  }
  ++derivations_;
  if (ahead) ++derivationsAhead_;
  salt_ = salt;
  return true;
}

bool SessionKey::takeProven() {
  if (passwordOnly_ || password_.isEmpty()) return false;
  forgetDerived();
  QByteArray salt;
  if (!findProven(password_, QByteArray(), &key_, &salt)) return false;
  salt_ = salt;
  proven_ = true;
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
    // A session that has opened nothing yet makes its files under the salt of a key this
    // process has seen open a file with the same password: no derivation at all.
    if (create && !proven() && key_.empty()) takeProven();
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
      if (!proven_) rememberProven(password_, salt_, key_);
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
