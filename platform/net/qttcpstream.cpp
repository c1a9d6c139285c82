#include "platform/net/qttcpstream.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <QHostAddress>
#include <QList>
#include <QNetworkProxy>
#include <QTcpSocket>
#include <QTimer>

namespace net {

namespace {
// How long a closed session may take to hand its last bytes to the peer.
constexpr int kLingerMs = 5000;
}  // namespace

QtTcpStream::QtTcpStream(TcpStreamEvents& events, const TcpRoute& route, QObject* parent)
    : events_(events), socket_(new QTcpSocket(parent)), socks_(route.socks5) {
  if (route.socks5) {
    socket_->setProxy(QNetworkProxy(QNetworkProxy::Socks5Proxy, route.proxyHost, route.proxyPort,
                                    route.proxyUser, route.proxyPassword));
  } else {
    socket_->setProxy(QNetworkProxy::NoProxy);
  }
  connections_ = {
      QObject::connect(socket_, &QTcpSocket::connected, socket_,
                       [this] { events_.StreamConnected(); }),
      QObject::connect(socket_, &QTcpSocket::readyRead, socket_,
                       [this] { events_.StreamReadable(); }),
      QObject::connect(socket_, &QTcpSocket::disconnected, socket_,
                       [this] { events_.StreamDisconnected(); }),
      QObject::connect(socket_, &QTcpSocket::errorOccurred, socket_,
                       [this] { events_.StreamFailed(); }),
  };
}

QtTcpStream::~QtTcpStream() {
  if (!socket_) return;
  Detach();
  socket_->abort();
  delete socket_;
}

void QtTcpStream::Detach() {
  for (QMetaObject::Connection& c : connections_) QObject::disconnect(c);
}

void QtTcpStream::ConnectTo(const Ipv4Address& address, quint16 port) {
  socket_->connectToHost(QHostAddress(address.toIPv4Address()), port);
}

void QtTcpStream::ConnectTo(const QString& host, quint16 port) {
  socket_->connectToHost(host, port, QIODevice::ReadWrite, QAbstractSocket::IPv4Protocol);
}

qint64 QtTcpStream::Write(const char* data, qint64 size) {
  return socket_->write(data, size);
}

void QtTcpStream::Flush() {
  socket_->flush();
}

qint64 QtTcpStream::BytesAvailable() const {
  return socket_->bytesAvailable();
}

qint64 QtTcpStream::Read(char* data, qint64 maxSize) {
  return socket_->read(data, maxSize);
}

QByteArray QtTcpStream::Read(qint64 maxSize) {
  return socket_->read(maxSize);
}

QByteArray QtTcpStream::ReadAll() {
  return socket_->readAll();
}

TcpError QtTcpStream::Error() const {
  switch (socket_->error()) {
    case QAbstractSocket::ConnectionRefusedError:
      return TcpError::Refused;
    case QAbstractSocket::HostNotFoundError:
      return TcpError::HostNotFound;
    case QAbstractSocket::RemoteHostClosedError:
      return TcpError::RemoteClosed;
    case QAbstractSocket::SocketTimeoutError:
      return TcpError::TimedOut;
    case QAbstractSocket::ProxyAuthenticationRequiredError:
    case QAbstractSocket::ProxyConnectionRefusedError:
    case QAbstractSocket::ProxyConnectionClosedError:
    case QAbstractSocket::ProxyConnectionTimeoutError:
    case QAbstractSocket::ProxyNotFoundError:
    case QAbstractSocket::ProxyProtocolError:
      return TcpError::Proxy;
    default:
      return TcpError::Other;
  }
}

QString QtTcpStream::ErrorString() const {
  return socket_->errorString();
}

Ipv4Address QtTcpStream::PeerAddress() const {
  return Ipv4Address(socket_->peerAddress());
}

Ipv4Address QtTcpStream::OwnAddress() const {
  // Through a SOCKS5 proxy Qt reports the address the proxy bound on its side, and the
  // socket has no descriptor of its own; the login needs this machine's own address, which
  // is that of the connection to the proxy (Qt's SOCKS client keeps it in a child socket).
  QList<const QTcpSocket*> candidates{socket_};
  if (socks_) {
    for (const QTcpSocket* inner : socket_->findChildren<QTcpSocket*>()) candidates.append(inner);
  }
  for (const QTcpSocket* candidate : candidates) {
    const qintptr fd = candidate->socketDescriptor();
    if (fd < 0 || candidate->state() != QAbstractSocket::ConnectedState) continue;
    sockaddr_in sin{};
    socklen_t len = sizeof sin;
    if (getsockname(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&sin), &len) == 0 &&
        sin.sin_family == AF_INET) {
      return Ipv4Address(ntohl(sin.sin_addr.s_addr));
    }
  }
  bool ok = false;
  const quint32 v4 = socket_->localAddress().toIPv4Address(&ok);
  return ok ? Ipv4Address(v4) : Ipv4Address();
}

void QtTcpStream::Release(bool graceful) {
  QTcpSocket* s = socket_;
  socket_ = nullptr;
  Detach();
  delete this;  // nothing of it is used below: the events may be the caller's last
  if (graceful && s->state() == QAbstractSocket::ConnectedState) {
    // Let what was sent reach the peer; the socket frees itself once it is done.
    QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    QTimer::singleShot(kLingerMs, s, [s] {
      s->abort();
      s->deleteLater();
    });
    s->disconnectFromHost();
    if (s->state() == QAbstractSocket::UnconnectedState) s->deleteLater();
    return;
  }
  s->abort();
  s->deleteLater();
}

TcpStream* QtTcpConnector::NewStream(TcpStreamEvents& events, const TcpRoute& route,
                                     QObject* parent) {
  return new QtTcpStream(events, route, parent);
}

}  // namespace net
