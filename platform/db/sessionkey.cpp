#include "platform/db/sessionkey.h"

#include <QFile>
#include <QFileInfo>

#include "platform/db/connection.h"
#include "platform/db/dberror.h"

namespace db {
namespace {

constexpr int kSaltBytes = 16;  // SQLCipher's file salt

}  // namespace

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
