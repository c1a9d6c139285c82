/*
 * Takes a per-user lock that only one holder can have at a time: it opens a lock file in the
 * runtime folder and tries an exclusive, non-blocking flock on it. The constructor either keeps
 * the descriptor (held) or records whether another holder blocked it. close and the destructor
 * release the lock.
 */
#include "platform/win/namedmutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>

#include "platform/win/runtimedir.h"

namespace win {

QString NamedMutex::lockFile(const QString& name) {
  const QString dir = RuntimeDirectory();
  if (dir.isEmpty()) return QString();
  QString safe = name;
  // Separators are replaced so that the name stays one file directly in the runtime folder: "a/b"
  // becomes a_b.lock.
  safe.replace('/', '_').replace('\\', '_');
  return dir + '/' + safe + ".lock";
}

NamedMutex::NamedMutex(const QString& name) {
  const QString file = lockFile(name);
  if (file.isEmpty()) return;
  const int fd =
      ::open(QFile::encodeName(file).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return;
  int r;
  // Retried only when a signal interrupts it; LOCK_NB keeps it from waiting for another holder.
  do {
    r = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (r != 0 && errno == EINTR);
  if (r == 0) {
    fd_ = fd;
    return;
  }
  // Only a lock held elsewhere counts as existing; any other flock error leaves the object failed.
  existed_ = (errno == EWOULDBLOCK);
  ::close(fd);
}

NamedMutex::~NamedMutex() {
  close();
}

void NamedMutex::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace win
