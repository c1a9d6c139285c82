#pragma once
// The system messages the server sends about contacts and about the account itself
// (authorisation answers, user notices, broadcasts, a login from elsewhere), waiting for the
// message centre to show them.
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <deque>
#include <memory>

enum SysMsgType : std::uint8_t {
  SysMsgAuthRequest = 0,
  SysMsgAuthAccepted = 1,
  SysMsgAuthRefused = 2,
  SysMsgUserNotice = 3,
  SysMsgBroadcast = 4,          // user 10000; the message body travels in `broadcast`
  SysMsgLoggedInElsewhere = 5,  // user 10000; data: the other login's address, UTF-16LE
};

// The server's own account: broadcasts and the notice of a login from elsewhere come from it.
inline constexpr std::int32_t kServerAccount = 10000;

struct SYS_MSG_RECORD {
  static constexpr int kDataSize = 52;
  std::int32_t userID = 0;
  std::uint8_t type = 0;
  std::array<char, kDataSize> data{};  // by type; zero-filled
  double arrival = 0;                  // TDateTime, set when filed
  // A broadcast (type 4): the block of a 16-bit count n = stream length + 4, then the zlib
  // stream of the message body.
  QByteArray broadcast;

  // UTF-16LE text with its NUL into `data`, cut so that the NUL always fits.
  void SetDataText(const QString& text);
  QString DataText() const;
  // The broadcast block around a compressed message body, and the stream back out of it.
  static QByteArray BroadcastBlock(const QByteArray& stream);
  QByteArray BroadcastStream() const;
};

// Files a system message: the system-message sound plays (unless the account has sounds
// off), the message joins the pending list, and its row is written to table `sysMsg` of the
// account that is logged in.
void AddSystemMessage(std::unique_ptr<SYS_MSG_RECORD> record);

// The pending system messages, oldest first.
std::deque<std::unique_ptr<SYS_MSG_RECORD>>& PendingSystemMessages();
