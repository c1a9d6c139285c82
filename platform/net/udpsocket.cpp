/*
 * Wraps a raw non-blocking IPv4 datagram descriptor. bind() opens and binds a new one before
 * closing the old, so a failed bind leaves the current socket as it was. A QSocketNotifier on the
 * owner's thread then calls readPending(), which drains queued datagrams into datagramReceived().
 * The mutex covers swapping fd_ in bind() and close() and its use in sendTo(), the call made from
 * other threads. Stored buffer sizes are applied to each new descriptor.
 */
#include "platform/net/udpsocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QPointer>
#include <QSocketNotifier>
#include <cerrno>
#include <cstring>
#include <vector>

namespace net {

namespace {
// How long a send waits for room in a full send buffer before the datagram is dropped.
constexpr int kSendWaitMs = 20;

// Gives 0 both when unbound and when getsockopt fails.
int socketOption(int fd, int option) {
  int value = 0;
  socklen_t len = sizeof value;
  if (fd < 0 || getsockopt(fd, SOL_SOCKET, option, &value, &len) != 0) return 0;
  return value;
}
}  // namespace

UdpSocket::UdpSocket(QObject* parent) : QObject(parent) {}

UdpSocket::~UdpSocket() {
  close();
}

bool UdpSocket::bind(quint16 port) {
  // With port 0 there is no short cut: a bound socket is replaced by one on a new system-chosen
  // port.
  if (port != 0 && isBound() && localPort() == port) return true;
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    lastError_ = errno;
    return false;
  }
  // No SO_REUSEADDR / SO_REUSEPORT: a taken port must fail here.
  sockaddr_in sin{};
  sin.sin_family = AF_INET;
  sin.sin_addr.s_addr = htonl(INADDR_ANY);
  sin.sin_port = htons(port);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&sin), sizeof sin) != 0) {
    lastError_ = errno;
    ::close(fd);
    return false;
  }
  // A failure to set the buffer sizes does not fail the bind.
  applyBufferSizes(fd);
  // Only now, after the new bind succeeded, is the old socket closed.
  close();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    fd_ = fd;
  }
  lastError_ = 0;
  notifier_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &UdpSocket::readPending);
  return true;
}

void UdpSocket::close() {
  if (notifier_) {
    // Possibly inside the notifier's own signal (a handler that closes), so not deleted here.
    notifier_->setEnabled(false);
    // After this, no activation of the old notifier calls readPending.
    disconnect(notifier_, nullptr, this, nullptr);
    notifier_->deleteLater();
    notifier_ = nullptr;
  }
  int fd = -1;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    fd = fd_;
    fd_ = -1;
  }
  if (fd >= 0) ::close(fd);
}

quint16 UdpSocket::localPort() const {
  if (fd_ < 0) return 0;
  sockaddr_in sin{};
  socklen_t len = sizeof sin;
  if (getsockname(fd_, reinterpret_cast<sockaddr*>(&sin), &len) != 0) return 0;
  return ntohs(sin.sin_port);
}

bool UdpSocket::setReceiveBufferSize(int bytes) {
  // On an unbound socket the size is only stored for the next bind, and true is returned.
  receiveBuffer_ = bytes > 0 ? bytes : 0;
  return fd_ < 0 || applyBufferSizes(fd_);
}

bool UdpSocket::setSendBufferSize(int bytes) {
  sendBuffer_ = bytes > 0 ? bytes : 0;
  return fd_ < 0 || applyBufferSizes(fd_);
}

int UdpSocket::receiveBufferSize() const {
  return socketOption(fd_, SO_RCVBUF);
}

int UdpSocket::sendBufferSize() const {
  return socketOption(fd_, SO_SNDBUF);
}

bool UdpSocket::applyBufferSizes(int fd) const {
  bool ok = true;
  if (receiveBuffer_ > 0) {
    // Both options are tried even if one fails; the result is false if either did.
    ok = setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer_, sizeof receiveBuffer_) == 0 && ok;
  }
  if (sendBuffer_ > 0) {
    ok = setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sendBuffer_, sizeof sendBuffer_) == 0 && ok;
  }
  return ok;
}

bool UdpSocket::sendTo(const Ipv4Address& address, quint16 port, const QByteArray& bytes) {
  return sendTo(address, port, bytes.constData(), bytes.size());
}

bool UdpSocket::sendTo(const Ipv4Address& address, quint16 port, const char* data,
                       qsizetype size) {
  if (address.isNull() || port == 0 || size < 0 || size > kMaxDatagram) return false;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(address.toIPv4Address());
  to.sin_port = htons(port);

  std::lock_guard<std::mutex> lock(mutex_);
  if (fd_ < 0) return false;
  // Two tries at most: on EAGAIN it waits up to kSendWaitMs for room and sends once more. Any
  // other error, a short send or a second failure gives false. The mutex is held through the wait,
  // so close() or bind() may block that long.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const ssize_t n = ::sendto(fd_, data, static_cast<size_t>(size), MSG_NOSIGNAL,
                               reinterpret_cast<const sockaddr*>(&to), sizeof to);
    if (n == size) return true;
    if (n >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK) || attempt > 0) return false;
    pollfd p{fd_, POLLOUT, 0};
    if (::poll(&p, 1, kSendWaitMs) <= 0) return false;
  }
  return false;
}

QString UdpSocket::errorString() const {
  return lastError_ ? QString::fromLocal8Bit(std::strerror(lastError_)) : QString();
}

void UdpSocket::readPending() {
  // The handler may close, re-bind or delete this object; the guard and the fd check end the loop
  // after any of these.
  QPointer<UdpSocket> self(this);
  const int fd = fd_;
  std::vector<char> buffer(kMaxDatagram);
  // Drain what is queued; stop when the handler closed or re-bound the socket.
  while (self && fd_ == fd && fd >= 0) {
    sockaddr_in from{};
    socklen_t len = sizeof from;
    const ssize_t n = ::recvfrom(fd, buffer.data(), buffer.size(), MSG_DONTWAIT,
                                 reinterpret_cast<sockaddr*>(&from), &len);
    if (n < 0) {
      if (errno == EINTR) continue;
      break;  // nothing more (EAGAIN), or an error a datagram socket has no use for
    }
    emit datagramReceived(QByteArray(buffer.data(), static_cast<qsizetype>(n)),
                          Ipv4Address(ntohl(from.sin_addr.s_addr)), ntohs(from.sin_port));
  }
}

}  // namespace net
