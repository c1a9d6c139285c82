#pragma once
// A scripted client for the stand-in server with its own tiny frame codec: it builds the
// bodies from the byte layouts by hand, so nothing here is shared with the real client.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QTcpSocket>
#include <cstdint>
#include <cstring>
#include <optional>

struct TestFrame {
  std::uint8_t code = 0;
  QByteArray body;
};

// Frame codes the tests use.
namespace fc {
inline constexpr std::uint8_t CallState = 1, OnlineAlert = 2, KeepAlive = 3, Ack = 4, VideoPort = 5,
                              Devices = 6;
inline constexpr std::uint8_t FriendList = 'A', BlackList = 'B', AuthRequest = 'C',
                              AuthRefused = 'D', AddFriend = 'F', UserInfo = 'I', Login = 'L',
                              Message = 'M', Online = 'N', Password = 'P', Register = 'R',
                              Search = 'S', ToStrangers = 'T', CallRequest = 'V',
                              AuthAccepted = 'Y', UserNotice = 'a', ToBlackList = 'b',
                              AuthAnswer = 'c', Away = 'l', OfflineMessage = 'm', Offline = 'o',
                              Profile = 'p', UpdateInfo = 'r', Presence = 's', CallSignal = 'v';
}  // namespace fc

QByteArray frameBytes(std::uint8_t code, const QByteArray& body);
// SHA-1 over the password's UTF-16LE units.
QByteArray passwordDigest(const QString& password);
// A 482-byte profile with the fields the tests look at (the rest blank).
QByteArray testRecord(const QString& nickname, const QString& province = "上海市",
                      std::uint8_t sex = 1, std::uint8_t authMode = 0, std::uint8_t privacy = 0);
QString recordNickname(const QByteArray& record);
QByteArray recordEmail(const QByteArray& record);
QByteArray int32Bytes(std::int32_t n);
// A little-endian value at an offset of a body (zero past its end).
template <class T>
T valueAt(const QByteArray& b, int offset) {
  T v{};
  if (offset >= 0 && offset + static_cast<int>(sizeof v) <= b.size())
    std::memcpy(&v, b.constData() + offset, sizeof v);
  return v;
}
// zlib at level 9.
QByteArray deflateForTest(const QByteArray& data);
// zlib uncompress into `capacity` bytes; empty when the stream is not whole.
QByteArray inflateForTest(const QByteArray& stream, int capacity);
// A compressed message body: font "Tahoma", 9 points, black, the text, no emoticons.
QByteArray messageStream(const QString& text);
// The text of a compressed message body.
QString messageText(const QByteArray& stream);

class RawClient {
 public:
  RawClient();

  bool connectTo(quint16 port);
  // Through a SOCKS5 proxy on loopback.
  bool connectViaSocks(quint16 proxyPort, quint16 serverPort);
  // Through an HTTP proxy with CONNECT; `status` gets the proxy's status line.
  bool connectViaHttp(quint16 proxyPort, quint16 serverPort, QByteArray* status);

  void send(std::uint8_t code, const QByteArray& body);
  void sendRaw(const QByteArray& bytes);
  // The first received frame with the code (others stay queued), or nothing within `ms`.
  std::optional<TestFrame> waitFor(std::uint8_t code, int ms = 5000);
  // The first frame with the code whose body starts with `prefix`.
  std::optional<TestFrame> waitFor(std::uint8_t code, const QByteArray& prefix, int ms = 5000);
  // Whether a frame of the code is already queued (after everything received so far).
  bool hasQueued(std::uint8_t code);
  // Sends a profile request for the own number and waits for its answer: every frame the
  // server sent before it is then queued.
  bool sync();
  // The server closed the connection within `ms`.
  bool waitClosed(int ms = 5000);

  // 42-byte login body; version 1.2 by default, stamps 251 (never synchronised).
  static QByteArray loginBody(std::int32_t number, const QByteArray& digest, std::uint8_t flags = 0,
                              std::uint8_t infoStamp = 251, std::uint8_t friendStamp = 251,
                              std::uint8_t blackStamp = 251, double sysMsgStamp = 0,
                              std::uint8_t major = 1, std::uint8_t minor = 2);
  // Sends a login and returns the sub-code of the reply ('O', 'P', ...); the token of an 'S'
  // is kept. 0 when no reply came.
  char login(std::int32_t number, const QString& password, std::uint8_t flags = 0);
  char loginWith(const QByteArray& body);
  // Registers an account and returns its new number (0 when refused or no reply).
  std::int32_t registerAccount(const QString& password, const QByteArray& record);

  std::int32_t number() const { return number_; }
  const QByteArray& token() const { return token_; }
  const TestFrame& lastLoginReply() const { return loginReply_; }

 private:
  void pump(int ms);
  std::optional<TestFrame> takeQueued(std::uint8_t code, const QByteArray& prefix);

  QTcpSocket socket_;
  QByteArray buf_;
  QList<TestFrame> queue_;
  std::int32_t number_ = 0;
  QByteArray token_;
  TestFrame loginReply_;
};
