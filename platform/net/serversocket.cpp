/*
 * Runs one session at a time to the server over a TcpStream taken from the network code, moving
 * through Closed, Connecting and Connected and ending a session with closed(reason). The stream's
 * events and the connect timer drive most state changes, and the owner's calls drive the rest. The
 * stream may report from inside connectTo() or send(), so callDepth_ counts those calls, and an
 * end reached inside one posts closed() to the event loop instead of emitting it. dataAvailable()
 * is never reentered: while a handler runs, further announcements are skipped, and a queued
 * re-announcement picks up what is left.
 */
#include "platform/net/serversocket.h"

#include <QPointer>
#include <QTimer>

#include "platform/net/ipv4.h"

namespace net {

namespace {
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
  delete socket_;
  socket_ = nullptr;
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
  // Zero or a negative value falls back to the default; e.g. setConnectTimeout(0) gives
  // kDefaultConnectTimeoutMs.
  connectTimeoutMs_ = milliseconds > 0 ? milliseconds : kDefaultConnectTimeoutMs;
}

bool ServerSocket::connectTo(const QString& host, quint16 port) {
  const auto target = parseDottedIPv4(host);
  // Rejected before any state changes: text that is neither dotted IPv4 nor a host name, or port
  // 0, returns false and leaves the current session untouched.
  if ((!target && !isHostName(host)) || port == 0) return false;
  // The previous session's closed() goes out before anything of the next one happens.
  if (closePending_) deliverPendingClose();
  // A session still Connecting or Connected must be closed or aborted first; connectTo never ends
  // it.
  if (state_ != State::Closed) return false;

  QString missing;
  // Without network code socket_ stays null, and the failure is reported below once the state is
  // set, so the owner sees the same closed() as for a connect that cannot get through.
  if (const NetworkServer* network = networkServer(&missing)) {
    TcpRoute route;
    route.socks5 = socks_;
    if (socks_) {
      route.proxyHost = proxyHost_;
      route.proxyPort = proxyPort_;
      route.proxyUser = proxyUser_;
      route.proxyPassword = proxyPassword_;
    }
    // This object is both the stream's event sink and the parent of its socket.
    socket_ = network->tcp->NewStream(*this, route, this);
  }

  state_ = State::Connecting;
  // A host name leaves peer_ null until StreamConnected fills it in from the socket.
  peer_ = target ? *target : Ipv4Address();
  peerPort_ = port;
  errorString_.clear();
  connectTimer_->start(connectTimeoutMs_);
  // From here on an end caused by ConnectTo, or by the missing module, cannot emit closed()
  // synchronously: end() queues it, and connectTo still returns true.
  DepthGuard guard(callDepth_);
  if (!socket_) {
    // No network code to connect with: the attempt fails as one that cannot get through.
    errorString_ = QStringLiteral("no network module: %1").arg(missing);
    end(kNetworkError, false);
  } else if (target) {
    socket_->ConnectTo(*target, port);
  } else {
    socket_->ConnectTo(host, port);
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
  // A queued closed() of an ended session is delivered now, and this call emits nothing more.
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
  // A zero or negative size is a successful no-op.
  if (size <= 0) return true;
  DepthGuard guard(callDepth_);
  // Lets reasonFor() report an error raised during the write as kSendFailed.
  sending_ = true;
  // Write may fire StreamFailed synchronously, which ends the session and nulls socket_; hence the
  // checks that follow.
  const qint64 written = socket_->Write(data, size);
  // Hand the bytes to the kernel now, so that a broken connection shows up in this call.
  if (written == size && socket_) socket_->Flush();
  sending_ = false;
  if (state_ != State::Connected) return false;  // the send ended the session
  // A short write with no event still ends the session; e.g. 10 of 16 bytes written gives
  // closed(kSendFailed), posted because callDepth_ is still 1.
  if (written != size) {
    errorString_ = socket_->ErrorString();
    end(kSendFailed, false);
    return false;
  }
  return true;
}

qint64 ServerSocket::bytesAvailable() const {
  return state_ == State::Connected && socket_ ? socket_->BytesAvailable() : 0;
}

qint64 ServerSocket::read(char* data, qint64 maxSize) {
  if (state_ != State::Connected || !socket_ || maxSize <= 0) return 0;
  const qint64 n = socket_->Read(data, maxSize);
  // Tracked so that announceData can tell whether the handler made progress.
  if (n > 0) consumedInHandler_ += n;
  // A negative error return is reported as nothing read.
  return n < 0 ? 0 : n;
}

QByteArray ServerSocket::read(qint64 maxSize) {
  if (state_ != State::Connected || !socket_ || maxSize <= 0) return QByteArray();
  QByteArray bytes = socket_->Read(maxSize);
  consumedInHandler_ += bytes.size();
  return bytes;
}

QByteArray ServerSocket::readAll() {
  if (state_ != State::Connected || !socket_) return QByteArray();
  QByteArray bytes = socket_->ReadAll();
  consumedInHandler_ += bytes.size();
  return bytes;
}

Ipv4Address ServerSocket::localAddress() const {
  if (state_ != State::Connected || !socket_) return Ipv4Address();
  return socket_->OwnAddress();
}

void ServerSocket::StreamConnected() {
  if (state_ != State::Connecting) return;
  connectTimer_->stop();
  // Through SOCKS5 the socket's peer is the proxy, so peer_ is filled in only on a direct route.
  if (peer_.isNull() && !socks_) peer_ = socket_->PeerAddress();
  state_ = State::Connected;
  emit connected();
}

void ServerSocket::StreamReadable() {
  if (state_ == State::Connected) announceData();
}

void ServerSocket::announceData(bool evenWhenEmpty) {
  if (inDataHandler_) return;  // announced again once the running handler returns
  // The handler may delete this object; the guard detects that before any member is touched.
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
  // Re-announce only on progress, i.e. bytes were consumed or more arrived during the handler.
  // E.g. 100 before and 0 read leaves 100, so nothing is queued and the next readyRead announces;
  // 40 read leaves 60, so the rest is announced from the event loop.
  if (left > 0 && (consumedInHandler_ > 0 || left > before)) scheduleReannounce();
}

void ServerSocket::scheduleReannounce() {
  // At most one queued re-announcement exists at a time.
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

void ServerSocket::StreamDisconnected() {
  if (state_ == State::Closed) return;
  if (state_ == State::Connecting) {
    // A disconnect before connecting is a failed attempt; through a proxy it is counted against
    // the proxy.
    end(socks_ ? kProxyFailed : kNetworkError, false);
  } else {
    // The peer's orderly close: the bytes still waiting are announced first.
    end(kClosedNormally, true);
  }
}

void ServerSocket::StreamFailed() {
  if (state_ == State::Closed || !socket_) return;
  const TcpError error = socket_->Error();
  errorString_ = socket_->ErrorString();
  const int reason = reasonFor(error);
  // Remaining bytes are announced only when the end counts as the peer's close or a network error,
  // not for a refusal, a proxy failure or a failed send.
  end(reason, reason == kClosedNormally || reason == kNetworkError);
}

void ServerSocket::onConnectTimeout() {
  if (state_ != State::Connecting) return;
  errorString_ = QStringLiteral("connect timed out");
  end(kConnectTimedOut, false);
}

int ServerSocket::reasonFor(TcpError socketError) const {
  switch (socketError) {
    case TcpError::Refused:
      return kConnectRefused;
    case TcpError::HostNotFound:
      return kHostNotFound;
    case TcpError::RemoteClosed:
      // While connected, the peer's close is normal unless it broke a send in progress; before
      // that it is a failed attempt.
      if (state_ == State::Connected) return sending_ ? kSendFailed : kClosedNormally;
      return socks_ ? kProxyFailed : kNetworkError;
    case TcpError::TimedOut:
      return state_ == State::Connecting ? kConnectTimedOut : kNetworkError;
    case TcpError::Proxy:
      return kProxyFailed;
    case TcpError::Other:
      break;
  }
  return sending_ ? kSendFailed : kNetworkError;
}

void ServerSocket::end(int reason, bool announceRest) {
  if (state_ == State::Closed) return;
  // Bytes that came in just before the peer went away are still the peer's to deliver. The
  // last announcement comes even when the socket holds none: the handler may still hold bytes
  // it read earlier and left for a later turn, which would find the socket gone.
  if (announceRest && state_ == State::Connected && callDepth_ == 0 && !inDataHandler_) {
    QPointer<ServerSocket> self(this);
    // Set only for the duration of this final announcement.
    lastBytes_ = true;
    announceData(true);
    if (!self) return;
    lastBytes_ = false;
    // The handler may have closed or aborted the session itself, and that already emitted
    // closed().
    if (state_ == State::Closed) return;
  }
  state_ = State::Closed;
  connectTimer_->stop();
  // Released before closed() goes out, so a handler that reconnects from closed() keeps its new
  // stream.
  releaseSocket(false);
  if (callDepth_ > 0) {
    // Inside connectTo() or send(): the caller learns of the end from the event loop.
    closePending_ = true;
    pendingReason_ = reason;
    // The serial ties the queued call to this end: a pending close delivered early by connectTo()
    // or close() clears closePending_, and a later end bumps the serial, so a stale call does
    // nothing.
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
  // Release() frees the stream, so the pointer is cleared first and never left dangling.
  TcpStream* s = socket_;
  socket_ = nullptr;
  if (s) s->Release(graceful);
}

}  // namespace net
