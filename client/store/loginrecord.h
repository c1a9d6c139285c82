#pragma once
// The 607-byte record of one local account, kept as the blob `record` of table `user` and in
// memory as the record of the account in use: server and proxy settings, the password's
// digest and the account's own profile. Packed and little-endian like the profile itself.
//
// 8-bit text fields are written through the code page and cut to their width - 1 bytes at a
// character boundary, so the terminating NUL is always there (31 characters of Chinese text
// would need up to 62 bytes); readers stop at the NUL or at the field's end.
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

#include "client/store/userrecord.h"
#include "platform/win/codepage.h"

class LoginRecord {
 public:
  static constexpr qsizetype kSize = 607;
  static constexpr qsizetype kDigestSize = 20;
  enum ProxyType : std::uint8_t { ProxyDirect = 0, ProxyHttp = 1, ProxySocks5 = 2 };

  // All zero bytes, profile included.
  LoginRecord();
  // Exactly kSize bytes, or nothing.
  static std::optional<LoginRecord> fromBytes(const QByteArray& bytes);
  QByteArray bytes() const;

  bool operator==(const LoginRecord&) const = default;

  QString serverHost(int codePage = win::CodePage::ansi()) const;
  void setServerHost(const QString& s, int codePage = win::CodePage::ansi());
  // 0 direct, 1 HTTP proxy, 2 SOCKS5 proxy (ProxyType); kept as stored.
  std::uint8_t proxyType() const { return static_cast<std::uint8_t>(head_[kProxyType]); }
  void setProxyType(std::uint8_t v) { head_[kProxyType] = static_cast<char>(v); }
  QString proxyHost(int codePage = win::CodePage::ansi()) const;
  void setProxyHost(const QString& s, int codePage = win::CodePage::ansi());
  std::int32_t proxyPort() const;
  void setProxyPort(std::int32_t v);
  QString proxyUser(int codePage = win::CodePage::ansi()) const;
  void setProxyUser(const QString& s, int codePage = win::CodePage::ansi());
  QString proxyPassword(int codePage = win::CodePage::ansi()) const;
  void setProxyPassword(const QString& s, int codePage = win::CodePage::ansi());

  // The 20-byte SHA-1 digest of the account password.
  QByteArray passwordDigest() const;
  // Refuses (false, record unchanged) anything but kDigestSize bytes.
  bool setPasswordDigest(const QByteArray& digest);
  // SHA-1 over the password's UTF-16LE bytes, the form the server compares.
  static QByteArray PasswordDigestOf(const QString& password);

  // The account's own profile; its userID is the own user number.
  const UserRecord& profile() const { return profile_; }
  UserRecord& profile() { return profile_; }
  void setProfile(const UserRecord& r) { profile_ = r; }

 private:
  static constexpr qsizetype kServerHost = 0, kServerHostBytes = 32;
  static constexpr qsizetype kProxyType = 32;
  static constexpr qsizetype kProxyHost = 33, kProxyHostBytes = 32;
  static constexpr qsizetype kProxyPort = 65;
  static constexpr qsizetype kProxyUser = 69, kProxyUserBytes = 18;
  static constexpr qsizetype kProxyPassword = 87, kProxyPasswordBytes = 18;
  static constexpr qsizetype kPasswordDigest = 105;
  static constexpr qsizetype kProfile = 125;

  std::array<char, kProfile> head_;
  UserRecord profile_;
};

static_assert(sizeof(LoginRecord) == LoginRecord::kSize);

// The record of the account in use together with the three list stamps kept beside it
// (versions of the own profile, the friend list and the black list, saved to the `user` row's
// fields of the same names). They belong together: a reset clears all four at once, so a
// new account never starts with the previous one's stamps and skips a list refresh.
struct AccountRecord {
  LoginRecord record;
  std::uint8_t InfoStamp = 0;
  std::uint8_t FriendStamp = 0;
  std::uint8_t BlackStamp = 0;

  void Reset();
};
