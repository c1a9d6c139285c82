#pragma once
// The UDP side: hands out each logged-in client's PunchToken and learns, from the client's
// registration datagrams, the public address and port its UDP socket has on the way out.
// It never sends anything back over UDP.
#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QUdpSocket>
#include <cstdint>
#include <map>

namespace standin {

struct UdpMapping {
  std::uint32_t publicIp = 0;  // host byte order
  std::uint16_t publicPort = 0;
  std::uint16_t privatePort = 0;  // the local port a 6-byte registration named
  bool seen = false;
  int shortForms = 0;  // 4-byte registrations received since the login
  int longForms = 0;   // 6-byte ones
};

class UdpRegistry : public QObject {
  Q_OBJECT
 public:
  explicit UdpRegistry(QObject* parent = nullptr);

  bool start(const QHostAddress& address, quint16 port, QString* error);
  quint16 port() const { return socket_.localPort(); }

  // A fresh token for a login, unique among the logged-in users; the old one is dropped.
  QByteArray issueToken(std::int32_t number);
  void forget(std::int32_t number);
  UdpMapping mapping(std::int32_t number) const;

 signals:
  // A registration of a logged-in user arrived; `withPort` for the 6-byte form.
  void registered(std::int32_t number, bool withPort);

 private:
  void onReadyRead();

  QUdpSocket socket_;
  std::map<QByteArray, std::int32_t> byToken_;
  std::map<std::int32_t, QByteArray> tokenOf_;
  std::map<std::int32_t, UdpMapping> mappings_;
};

}  // namespace standin
