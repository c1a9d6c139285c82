#pragma once
// A small SOCKS5 server inside the test, for what the real daemon cannot show: it records the
// methods a client offers and the exact bytes of the user/password sub-negotiation, and it
// can insist on a login without system accounts. CONNECT to IPv4 addresses only, then relays.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpServer>

class QTcpSocket;

class TinySocks5 : public QObject {
  Q_OBJECT
 public:
  explicit TinySocks5(QObject* parent = nullptr);
  ~TinySocks5() override;

  bool listen();  // 127.0.0.1, a free port
  quint16 port() const { return server_.serverPort(); }
  // With a user set, only method 0x02 is accepted and the login must match.
  void requireLogin(const QByteArray& user, const QByteArray& password);

  // What the last client sent: the methods of its greeting, its sub-negotiation bytes.
  QByteArray offeredMethods() const { return methods_; }
  QByteArray loginBytes() const { return login_; }
  int sessions() const { return sessions_; }

 private:
  struct Session;
  void onNewConnection();
  void advance(Session* s);
  void finish(Session* s);

  QTcpServer server_;
  QByteArray user_, password_;
  QByteArray methods_, login_;
  int sessions_ = 0;
  QList<Session*> live_;
};
