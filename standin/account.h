#pragma once
// What the server keeps of one account between sessions.
#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>

namespace standin {

// Something that happened to the account while it was offline, told at its next login.
struct PendingNotice {
  enum class Kind { AuthRequest, AuthAccepted, AuthRefused, UserNotice };
  Kind kind = Kind::UserNotice;
  std::int32_t from = 0;
  QString text;  // the request text of an AuthRequest
};

// A chat message that waits for its offline target.
struct StoredMessage {
  std::int32_t from = 0;
  std::uint8_t portrait = 0;
  double sentUtc = 0;  // days since 30 December 1899, UTC
  QByteArray stream;   // the compressed message body as the sender sent it
};

struct Account {
  std::int32_t number = 0;
  QByteArray passwordDigest;  // 20 bytes: SHA-1 over the password's UTF-16LE units
  QByteArray record;          // 482 bytes
  QList<std::int32_t> friends;
  QList<std::int32_t> blackList;
  // Users who asked this account for authorisation and wait for its answer.
  QList<std::int32_t> authRequestsFrom;
  QList<PendingNotice> pending;
  QList<StoredMessage> offlineMessages;
  // Versions of the own record, the friend list and the black list (0 to 249).
  std::uint8_t infoStamp = 0;
  std::uint8_t friendStamp = 0;
  std::uint8_t blackStamp = 0;
};

// The next value of a version stamp: 0 to 249, then 0 again.
inline std::uint8_t nextStamp(std::uint8_t s) {
  return s >= 249 ? 0 : s + 1;
}

}  // namespace standin
