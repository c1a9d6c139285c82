#include "nettestutil.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QHostAddress>
#include <QTcpServer>

namespace nettest {

namespace {

// Port 0 lets the kernel choose. getsockname reads the chosen port back into sin, and ntohs
// converts it to host order. On any failure the socket is closed, -1 is returned and *port is left
// untouched.
int listenOnLoopback(int backlog, quint16* port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in sin{};
  sin.sin_family = AF_INET;
  sin.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof sin;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&sin), sizeof sin) != 0 ||
      ::listen(fd, backlog) != 0 || getsockname(fd, reinterpret_cast<sockaddr*>(&sin), &len) != 0) {
    ::close(fd);
    return -1;
  }
  *port = ntohs(sin.sin_port);
  return fd;
}

// Starts a non-blocking connect; whether it completed within `ms`.
bool connectWithin(int fd, quint16 port, int ms) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  to.sin_port = htons(port);
  // A non-blocking connect that does not finish at once returns -1. poll then waits for the socket
  // to become writable, and SO_ERROR tells whether the connect succeeded. A poll timeout or error
  // gives false.
  if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) return true;
  pollfd p{fd, POLLOUT, 0};
  if (::poll(&p, 1, ms) <= 0) return false;
  int error = 0;
  socklen_t len = sizeof error;
  return getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0;
}

}  // namespace

quint16 closedTcpPort() {
  QTcpServer probe;
  if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
  // probe closes when the function returns, so nothing is listening on the port handed back.
  return probe.serverPort();
}

StuckListener::StuckListener() {
  listener_ = listenOnLoopback(0, &port_);
  if (listener_ < 0) return;
  // Fill the queue until a connect no longer completes.
  for (int i = 0; i < 8; ++i) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    fillers_.push_back(fd);
    if (!connectWithin(fd, port_, 300)) {
      ok_ = true;
      return;
    }
  }
}

StuckListener::~StuckListener() {
  for (int fd : fillers_) ::close(fd);
  if (listener_ >= 0) ::close(listener_);
}

RawPeer::RawPeer() {
  listener_ = listenOnLoopback(4, &port_);
}

RawPeer::~RawPeer() {
  if (conn_ >= 0) ::close(conn_);
  if (listener_ >= 0) ::close(listener_);
}

bool RawPeer::accept(int ms) {
  if (listener_ < 0) return false;
  pollfd p{listener_, POLLIN, 0};
  if (::poll(&p, 1, ms) <= 0) return false;
  conn_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
  return conn_ >= 0;
}

void RawPeer::reset() {
  if (conn_ < 0) return;
  // Turning linger on with a zero timeout makes close send RST instead of FIN.
  linger l{1, 0};
  setsockopt(conn_, SOL_SOCKET, SO_LINGER, &l, sizeof l);
  ::close(conn_);
  conn_ = -1;
}

}  // namespace nettest
