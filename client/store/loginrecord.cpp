/*
 * Serialises LoginRecord as its 125-byte head_ array followed by the embedded profile. Each
 * accessor reads or writes a fixed offset inside head_, and text goes through the util ANSI
 * helpers in the given code page. AccountRecord::Reset clears the record and its stamps together.
 */
#include "client/store/loginrecord.h"

#include <QCryptographicHash>
#include <cstring>

#include "platform/util/bytes.h"

// The head plus the profile fill the 607 bytes, so UserRecord::kSize is 482 and
// bytes.mid(kProfile) in fromBytes is exactly one profile long.
static_assert(LoginRecord::kSize == 125 + UserRecord::kSize);

LoginRecord::LoginRecord() {
  head_.fill('\0');
}

std::optional<LoginRecord> LoginRecord::fromBytes(const QByteArray& bytes) {
  if (bytes.size() != kSize) return std::nullopt;
  LoginRecord r;
  std::memcpy(r.head_.data(), bytes.constData(), kProfile);
  r.profile_ = *UserRecord::fromBytes(bytes.mid(kProfile));
  return r;
}

QByteArray LoginRecord::bytes() const {
  // The output is head then profile, the inverse of fromBytes.
  QByteArray out(head_.data(), kProfile);
  out.append(profile_.data(), UserRecord::kSize);
  return out;
}

QString LoginRecord::serverHost(int cp) const {
  return util::readAnsiField(head_.data() + kServerHost, kServerHostBytes, cp);
}
void LoginRecord::setServerHost(const QString& s, int cp) {
  util::writeAnsiField(head_.data() + kServerHost, kServerHostBytes, s, cp);
}
QString LoginRecord::proxyHost(int cp) const {
  return util::readAnsiField(head_.data() + kProxyHost, kProxyHostBytes, cp);
}
void LoginRecord::setProxyHost(const QString& s, int cp) {
  util::writeAnsiField(head_.data() + kProxyHost, kProxyHostBytes, s, cp);
}
QString LoginRecord::proxyUser(int cp) const {
  return util::readAnsiField(head_.data() + kProxyUser, kProxyUserBytes, cp);
}
void LoginRecord::setProxyUser(const QString& s, int cp) {
  util::writeAnsiField(head_.data() + kProxyUser, kProxyUserBytes, s, cp);
}
QString LoginRecord::proxyPassword(int cp) const {
  return util::readAnsiField(head_.data() + kProxyPassword, kProxyPasswordBytes, cp);
}
void LoginRecord::setProxyPassword(const QString& s, int cp) {
  util::writeAnsiField(head_.data() + kProxyPassword, kProxyPasswordBytes, s, cp);
}

std::int32_t LoginRecord::proxyPort() const {
  // The port occupies 4 bytes, from offset 65 to 68, just before the proxy user at 69.
  return util::ByteReader(head_.data() + kProxyPort, 4).i32();
}

void LoginRecord::setProxyPort(std::int32_t v) {
  std::memcpy(head_.data() + kProxyPort, &v, 4);
}

QByteArray LoginRecord::passwordDigest() const {
  return QByteArray(head_.data() + kPasswordDigest, kDigestSize);
}

bool LoginRecord::setPasswordDigest(const QByteArray& digest) {
  // The size check keeps the digest in bytes 105 to 124, ending exactly where the profile starts
  // at 125.
  if (digest.size() != kDigestSize) return false;
  std::memcpy(head_.data() + kPasswordDigest, digest.constData(), kDigestSize);
  return true;
}

QByteArray LoginRecord::PasswordDigestOf(const QString& password) {
  // The password is hashed as UTF-16LE bytes, e.g. "ab" becomes 61 00 62 00 before SHA-1.
  return QCryptographicHash::hash(util::toUtf16Le(password), QCryptographicHash::Sha1);
}

void AccountRecord::Reset() {
  // Assigning a fresh LoginRecord zeroes all 607 bytes in the same step as the stamps.
  record = LoginRecord();
  InfoStamp = 0;
  FriendStamp = 0;
  BlackStamp = 0;
}
