#include "platform/net/serversocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <QNetworkProxy>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include "platform/net/ipv4.h"

namespace net {

namespace {
// How long a closed session may take to hand its last bytes to the peer.
constexpr int kLingerMs = 5000;

// Counts the calls during which closed() must not be emitted directly.
class DepthGuard {
 public:
  explicit DepthGuard(int& depth) : depth_(depth) { ++depth_; }
  ~DepthGuard() { --depth_; }

 private:
  int& depth_;
};
}  // namespace

ServerSocket::ServerSocket(QObject* parent) : QObject(parent), connectTimer_(new QTimer(this)) {
  connectTimer_->setSingleShot(true);
  connect(connectTimer_, &QTimer::timeout, this, &ServerSocket::onConnectTimeout);
}

ServerSocket::~ServerSocket() {
  // Destruction ends a session silently: nothing of the socket may reach this object again.
  if (socket_) {
    disconnect(socket_, nullptr, this, nullptr);
    socket_->abort();
    delete socket_;
    socket_ = nullptr;
  }
}

void ServerSocket::setDirect() {
  socks_ = false;
}

void ServerSocket::setSocks5Proxy(const QString& host, quint16 port, const QString& user,
                                  const QString& password) {
  socks_ = true;
  proxyHost_ = host;
  proxyPort_ = port;
  proxyUser_ = user;
  proxyPassword_ = password;
}

void ServerSocket::setConnectTimeout(int milliseconds) {
  connectTimeoutMs_ = milliseconds > 0 ? milliseconds : kDefaultConnectTimeoutMs;
}

bool ServerSocket::connectTo(const QString& host, quint16 port) {
  const auto target = parseDottedIPv4(host);
  if ((!target && !isHostName(host)) || port == 0) return false;
  // The previous session's closed() goes out before anything of the next one happens.
  if (closePending_) deliverPendingClose();
  if (state_ != State::Closed) return false;

  socket_ = new QTcpSocket(this);
  if (socks_) {
    socket_->setProxy(QNetworkProxy(QNetworkProxy::Socks5Proxy, proxyHost_, proxyPort_, proxyUser_,
                                    proxyPassword_));
  } else {
    socket_->setProxy(QNetworkProxy::NoProxy);
  }
  connect(socket_, &QTcpSocket::connected, this, &ServerSocket::onConnected);
  connect(socket_, &QTcpSocket::readyRead, this, &ServerSocket::onReadyRead);
  connect(socket_, &QTcpSocket::disconnected, this, &ServerSocket::onDisconnected);
  connect(socket_, &QTcpSocket::errorOccurred, this, &ServerSocket::onError);

  state_ = State::Connecting;
  peer_ = target ? *target : QHostAddress();
  peerPort_ = port;
  errorString_.clear();
  connectTimer_->start(connectTimeoutMs_);
  DepthGuard guard(callDepth_);
  if (target) {
    socket_->connectToHost(*target, port);
  } else {
    socket_->connectToHost(host, port, QIODevice::ReadWrite, QAbstractSocket::IPv4Protocol);
  }
  return true;
}

void ServerSocket::close() {
  endByOwner(true);
}

void ServerSocket::abort() {
  endByOwner(false);
}

void ServerSocket::endByOwner(bool graceful) {
  if (closePending_) return deliverPendingClose();
  if (state_ == State::Closed) return;
  state_ = State::Closed;
  connectTimer_->stop();
  releaseSocket(graceful);
  emit closed(kClosedNormally);
}

bool ServerSocket::send(const QByteArray& bytes) {
  return send(bytes.constData(), bytes.size());
}

bool ServerSocket::send(const char* data, qsizetype size) {
  if (state_ != State::Connected || !socket_) return false;
  if (size <= 0) return true;
  DepthGuard guard(callDepth_);
  sending_ = true;
  const qint64 written = socket_->write(data, size);
  // Hand the bytes to the kernel now, so that a broken connection shows up in this call.
  if (written == size && socket_) socket_->flush();
  sending_ = false;
  if (state_ != State::Connected) return false;  // the send ended the session
  if (written != size) {
    errorString_ = socket_->errorString();
    end(kSendFailed, false);
    return false;
  }
  return true;
}

qint64 ServerSocket::bytesAvailable() const {
  return state_ == State::Connected && socket_ ? socket_->bytesAvailable() : 0;
}

qint64 ServerSocket::read(char* data, qint64 maxSize) {
  if (state_ != State::Connected || !socket_ || maxSize <= 0) return 0;
  const qint64 n = socket_->read(data, maxSize);
  if (n > 0) consumedInHandler_ += n;
  return n < 0 ? 0 : n;
}

QByteArray ServerSocket::read(qint64 maxSize) {
  if (state_ != State::Connected || !socket_ || maxSize <= 0) return QByteArray();
  QByteArray bytes = socket_->read(maxSize);
  consumedInHandler_ += bytes.size();
  return bytes;
}

QByteArray ServerSocket::readAll() {
  if (state_ != State::Connected || !socket_) return QByteArray();
  QByteArray bytes = socket_->readAll();
  consumedInHandler_ += bytes.size();
  return bytes;
}

QHostAddress ServerSocket::localAddress() const {
  if (state_ != State::Connected || !socket_) return QHostAddress();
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
      return QHostAddress(ntohl(sin.sin_addr.s_addr));
    }
  }
  const QHostAddress qtView = socket_->localAddress();
  bool ok = false;
  const quint32 v4 = qtView.toIPv4Address(&ok);
  return ok ? QHostAddress(v4) : QHostAddress();
}

void ServerSocket::onConnected() {
  if (state_ != State::Connecting) return;
  connectTimer_->stop();
  if (peer_.isNull() && !socks_) peer_ = socket_->peerAddress();
  state_ = State::Connected;
  emit connected();
}

void ServerSocket::onReadyRead() {
  if (state_ == State::Connected) announceData();
}

void ServerSocket::announceData(bool evenWhenEmpty) {
  if (inDataHandler_) return;  // announced again once the running handler returns
  QPointer<ServerSocket> self(this);
  const qint64 before = bytesAvailable();
  if (before <= 0 && !evenWhenEmpty) return;
  inDataHandler_ = true;
  consumedInHandler_ = 0;
  emit dataAvailable();
  if (!self) return;
  inDataHandler_ = false;
  if (state_ != State::Connected) return;
  const qint64 left = bytesAvailable();
  if (left > 0 && (consumedInHandler_ > 0 || left > before)) scheduleReannounce();
}

void ServerSocket::scheduleReannounce() {
  if (reannouncePending_) return;
  reannouncePending_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        reannouncePending_ = false;
        if (state_ == State::Connected) announceData();
      },
      Qt::QueuedConnection);
}

void ServerSocket::onDisconnected() {
  if (state_ == State::Closed) return;
  if (state_ == State::Connecting) {
    end(socks_ ? kProxyFailed : kNetworkError, false);
  } else {
    end(kClosedNormally, true);
  }
}

void ServerSocket::onError() {
  if (state_ == State::Closed || !socket_) return;
  const auto error = socket_->error();
  errorString_ = socket_->errorString();
  const int reason = reasonFor(error);
  end(reason, reason == kClosedNormally || reason == kNetworkError);
}

void ServerSocket::onConnectTimeout() {
  if (state_ != State::Connecting) return;
  errorString_ = QStringLiteral("connect timed out");
  end(kConnectTimedOut, false);
}

int ServerSocket::reasonFor(int socketError) const {
  switch (static_cast<QAbstractSocket::SocketError>(socketError)) {
    case QAbstractSocket::ConnectionRefusedError:
      return kConnectRefused;
    case QAbstractSocket::HostNotFoundError:
      return kHostNotFound;
    case QAbstractSocket::RemoteHostClosedError:
      if (state_ == State::Connected) return sending_ ? kSendFailed : kClosedNormally;
      return socks_ ? kProxyFailed : kNetworkError;
    case QAbstractSocket::SocketTimeoutError:
      return state_ == State::Connecting ? kConnectTimedOut : kNetworkError;
    case QAbstractSocket::ProxyAuthenticationRequiredError:
    case QAbstractSocket::ProxyConnectionRefusedError:
    case QAbstractSocket::ProxyConnectionClosedError:
    case QAbstractSocket::ProxyConnectionTimeoutError:
    case QAbstractSocket::ProxyNotFoundError:
    case QAbstractSocket::ProxyProtocolError:
      return kProxyFailed;
    default:
      return sending_ ? kSendFailed : kNetworkError;
  }
}

void ServerSocket::end(int reason, bool announceRest) {
  if (state_ == State::Closed) return;
  // Bytes that came in just before the peer went away are still the peer's to deliver. The
  // last announcement comes even when the socket holds none: the handler may still hold bytes
  // it read earlier and left for a later turn, which would find the socket gone.
  if (announceRest && state_ == State::Connected && callDepth_ == 0 && !inDataHandler_) {
    QPointer<ServerSocket> self(this);
    lastBytes_ = true;
    announceData(true);
    if (!self) return;
    lastBytes_ = false;
    if (state_ == State::Closed) return;
  }
  state_ = State::Closed;
  connectTimer_->stop();
  releaseSocket(false);
  if (callDepth_ > 0) {
    // Inside connectTo() or send(): the caller learns of the end from the event loop.
    closePending_ = true;
    pendingReason_ = reason;
    const quint64 serial = ++pendingSerial_;
    QMetaObject::invokeMethod(
        this,
        [this, serial] {
          if (closePending_ && pendingSerial_ == serial) deliverPendingClose();
        },
        Qt::QueuedConnection);
    return;
  }
  emit closed(reason);
}

void ServerSocket::deliverPendingClose() {
  closePending_ = false;
  emit closed(pendingReason_);
}

void ServerSocket::releaseSocket(bool graceful) {
  QTcpSocket* s = socket_;
  socket_ = nullptr;
  if (!s) return;
  disconnect(s, nullptr, this, nullptr);
  if (graceful && s->state() == QAbstractSocket::ConnectedState) {
    // Let what was sent reach the peer; the socket frees itself once it is done.
    connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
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

}  // namespace net
