/*
 * Creates, accepts on and tears down listening stream sockets of the local family with plain POSIX
 * calls. LocalSocketAddress fills the address that ListenLocal binds. The descriptor that
 * ListenLocal returns is watched by its owner's QSocketNotifier and drained with AcceptLocal.
 * CloseLocalListener undoes both and removes the socket file. Each error path reports through
 * errno and saves it across its cleanup calls.
 */
#include "platform/win/localsocket.h"

#include <errno.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cstring>

namespace win {

bool LocalSocketAddress(const QString& path, sockaddr_un* address) {
  const QByteArray bytes = path.toLocal8Bit();
  std::memset(address, 0, sizeof *address);
  address->sun_family = AF_UNIX;
  // The path must leave room for the terminating zero that the memset put there: with a 108-byte
  // sun_path, a 107-byte path fits and a 108-byte one does not. An empty path is refused as well.
  if (bytes.isEmpty() || static_cast<std::size_t>(bytes.size()) >= sizeof address->sun_path)
    return false;
  std::memcpy(address->sun_path, bytes.constData(), static_cast<std::size_t>(bytes.size()));
  return true;
}

int ListenLocal(const QString& path, int backlog) {
  sockaddr_un address;
  if (!LocalSocketAddress(path, &address)) {
    // Every refusal by LocalSocketAddress, an empty path included, is reported as ENAMETOOLONG.
    errno = ENAMETOOLONG;
    return -1;
  }
  ::unlink(address.sun_path);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  // Nothing can connect between the bind and the listen, so the file is the user's alone
  // before anyone can reach it through it.
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    // close may change errno, so the bind's reason is kept and put back for the caller.
    const int why = errno;
    ::close(fd);
    errno = why;
    return -1;
  }
  if (::chmod(address.sun_path, S_IRWXU) != 0 || ::listen(fd, backlog) != 0) {
    const int why = errno;
    ::close(fd);
    ::unlink(address.sun_path);
    errno = why;
    return -1;
  }
  return fd;
}

int AcceptLocal(int listener) {
  for (;;) {
    const int fd = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    // An interrupted call, or a connection dropped before it was taken, is retried; any other
    // failure, such as EAGAIN when none waits, goes back to the caller.
    if (fd >= 0 || (errno != EINTR && errno != ECONNABORTED)) return fd;
  }
}

void CloseLocalListener(int& fd, QSocketNotifier*& notifier, QString& path) {
  if (fd < 0) return;
  // The notifier is disabled and deleted before the descriptor it watches is closed.
  if (notifier) notifier->setEnabled(false);
  delete notifier;
  notifier = nullptr;
  ::close(fd);
  fd = -1;
  ::unlink(path.toLocal8Bit().constData());
  path.clear();
}

}  // namespace win
