/*
 * Declares a TcpStream that owns a QTcpSocket, parented to the caller's object, and forwards the
 * socket's four signals to its events through stored connections, plus the connector that makes
 * one stream per call. Release() frees the stream itself and hands the socket on, so nothing may
 * touch the stream afterwards.
 */
#pragma once
// TcpStream over Qt's QTcpSocket, with its SOCKS5 client: the network module's half of
// ServerSocket.
#include <QMetaObject>
#include <array>

#include "platform/net/netmodule.h"

class QTcpSocket;

namespace net {

class QtTcpStream final : public TcpStream {
 public:
  QtTcpStream(TcpStreamEvents& events, const TcpRoute& route, QObject* parent);
  ~QtTcpStream() override;

  void ConnectTo(const Ipv4Address& address, quint16 port) override;
  void ConnectTo(const QString& host, quint16 port) override;
  qint64 Write(const char* data, qint64 size) override;
  void Flush() override;
  qint64 BytesAvailable() const override;
  qint64 Read(char* data, qint64 maxSize) override;
  QByteArray Read(qint64 maxSize) override;
  QByteArray ReadAll() override;
  TcpError Error() const override;
  QString ErrorString() const override;
  Ipv4Address PeerAddress() const override;
  Ipv4Address OwnAddress() const override;
  void Release(bool graceful) override;

 private:
  void Detach();

  TcpStreamEvents& events_;
  QTcpSocket* socket_;
  // Route flag kept for OwnAddress(), which then also searches the socket's child sockets.
  bool socks_;
  // One connection per forwarded signal; Detach() cuts them all, so no event reaches a released or
  // destroyed stream.
  std::array<QMetaObject::Connection, 4> connections_;
};

class QtTcpConnector final : public TcpConnector {
 public:
  TcpStream* NewStream(TcpStreamEvents& events, const TcpRoute& route, QObject* parent) override;
};

}  // namespace net
