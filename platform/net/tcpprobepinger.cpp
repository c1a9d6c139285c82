/*
 * Probes a host by a non-blocking TCP connect to the pinger's port. The result is true only when
 * the connect completes without a socket error before the deadline, and the descriptor is closed
 * on every path once it was opened.
 */
#include "platform/net/tcpprobepinger.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "platform/net/ipv4.h"
#include "platform/net/waitdeadline.h"

namespace net {

bool TcpProbePinger::ping(const QString& host, int timeoutMs) {
  // The deadline is started before resolveIPv4, so time spent resolving counts against timeoutMs.
  const WaitDeadline deadline(timeoutMs);
  if (port_ == 0) return false;
  const auto address = resolveIPv4(host);
  if (!address) return false;
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(address->toIPv4Address());
  to.sin_port = htons(port_);
  bool answered = false;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0) {
    answered = true;
  } else if (errno == EINPROGRESS) {
    while (true) {
      pollfd p{fd, POLLOUT, 0};
      const int r = ::poll(&p, 1, deadline.remainingMs());
      if (r < 0 && errno == EINTR) continue;
      if (r > 0) {
        int error = 0;
        socklen_t len = sizeof error;
        // A refused connect also wakes poll with the socket writable; SO_ERROR tells that apart
        // from a success.
        answered = getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0;
      }
      break;
    }
  }
  ::close(fd);
  return answered;
}

}  // namespace net
