#include "platform/win/instancemarker.h"

#include <errno.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QTimer>
#include <QtEndian>
#include <algorithm>
#include <cstring>

#include "platform/win/localsocket.h"
#include "platform/win/runtimedir.h"

namespace win {
namespace instancemarker_detail {

constexpr char kMagic[4] = {'T', 'Q', 'I', 'M'};
// A peer that connects and then sends nothing keeps no resources for long.
constexpr int kIdleConnectionMs = 5000;
// Connections that may wait to be accepted while the event loop is busy elsewhere.
constexpr int kBacklog = 50;

// A connected socket to the listener at `path`, or -1 when none answers within `timeoutMs`.
// A connect to a listener whose queue is full waits for room, and its sends wait for room in
// the socket, at most that long.
int ConnectTo(const QString& path, int timeoutMs) {
  sockaddr_un address;
  if (path.isEmpty() || !LocalSocketAddress(path, &address)) return -1;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const int ms = std::max(timeoutMs, 1);
  timeval limit{ms / 1000, (ms % 1000) * 1000};
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  int r;
  do {
    r = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  } while (r != 0 && errno == EINTR);
  if (r != 0) {
    // No socket file, or one that nothing listens on (left by a killed process), or no room
    // in time.
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace instancemarker_detail

// One accepted connection, until its record is read, it ends, or it idles too long.
struct InstanceMarker::Connection : QObject {
  Connection(int socket, QObject* parent) : QObject(parent), fd(socket) {}
  int fd;
  QSocketNotifier* notifier = nullptr;
  char record[kRecordSize];
  int got = 0;
  bool dropped = false;
};

InstanceMarker::InstanceMarker(QObject* parent) : QObject(parent) {}

InstanceMarker::~InstanceMarker() {
  close();
}

QString InstanceMarker::socketPath(const QString& title) {
  const QString dir = RuntimeDirectory();
  if (dir.isEmpty()) return QString();
  QString safe = title;
  safe.replace('/', '_');
  return QStringLiteral("%1/%2-%3").arg(dir, safe).arg(::getuid());
}

bool InstanceMarker::exists(const QString& title, int timeoutMs) {
  const int fd = instancemarker_detail::ConnectTo(socketPath(title), timeoutMs);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

bool InstanceMarker::post(const QString& title, unsigned msg, quintptr wParam, qintptr lParam,
                          int timeoutMs) {
  const int fd = instancemarker_detail::ConnectTo(socketPath(title), timeoutMs);
  if (fd < 0) return false;
  char record[kRecordSize];
  std::memcpy(record, instancemarker_detail::kMagic, 4);
  qToLittleEndian<quint32>(msg, record + 4);
  qToLittleEndian<quint64>(wParam, record + 8);
  qToLittleEndian<qint64>(lParam, record + 16);
  std::size_t sent = 0;
  while (sent < sizeof record) {
    const ssize_t n = ::send(fd, record + sent, sizeof record - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    sent += static_cast<std::size_t>(n);
  }
  // What was sent stays readable for the listener after the close.
  ::close(fd);
  return sent == sizeof record;
}

bool InstanceMarker::listen(const QString& title) {
  close();
  const QString path = socketPath(title);
  sockaddr_un address;
  if (path.isEmpty() || !LocalSocketAddress(path, &address)) return false;
  // Only a socket that no one answers on may be replaced.
  if (exists(title)) return false;
  const int fd = ListenLocal(path, instancemarker_detail::kBacklog);
  if (fd < 0) return false;
  listenFd_ = fd;
  path_ = path;
  listenNotifier_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
  connect(listenNotifier_, &QSocketNotifier::activated, this, &InstanceMarker::acceptConnections);
  return true;
}

void InstanceMarker::close() {
  for (Connection* c : std::vector<Connection*>(connections_)) drop(c);
  CloseLocalListener(listenFd_, listenNotifier_, path_);
}

bool InstanceMarker::isListening() const {
  return listenFd_ >= 0;
}

void InstanceMarker::acceptConnections() {
  for (int fd; (fd = AcceptLocal(listenFd_)) >= 0;) {
    auto* c = new Connection(fd, this);
    connections_.push_back(c);
    c->notifier = new QSocketNotifier(fd, QSocketNotifier::Read, c);
    connect(c->notifier, &QSocketNotifier::activated, this, [this, c] { readRecord(c); });
    QTimer::singleShot(instancemarker_detail::kIdleConnectionMs, c, [this, c] {
      if (!c->dropped) drop(c);
    });
    // A short-lived sender may have written and gone already: what it wrote is still
    // readable, and the notifier tells of it.
  }
}

void InstanceMarker::readRecord(Connection* c) {
  if (c->dropped) return;
  while (c->got < kRecordSize) {
    const ssize_t n =
        ::read(c->fd, c->record + c->got, static_cast<std::size_t>(kRecordSize - c->got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;  // the rest comes later
    if (n <= 0) {
      drop(c);  // ended (or failed) before a whole record
      return;
    }
    c->got += static_cast<int>(n);
  }
  // One record a connection: whatever follows it is not read.
  char record[kRecordSize];
  std::memcpy(record, c->record, kRecordSize);
  drop(c);
  if (std::memcmp(record, instancemarker_detail::kMagic, 4) != 0) return;
  // The last use of the marker here: a receiver may close or destroy it.
  emit messageReceived(qFromLittleEndian<quint32>(record + 4),
                       static_cast<quintptr>(qFromLittleEndian<quint64>(record + 8)),
                       static_cast<qintptr>(qFromLittleEndian<qint64>(record + 16)));
}

void InstanceMarker::drop(Connection* c) {
  if (c->dropped) return;
  c->dropped = true;
  c->notifier->setEnabled(false);
  ::close(c->fd);
  c->fd = -1;
  connections_.erase(std::find(connections_.begin(), connections_.end(), c));
  // It may be the one whose notifier is being served.
  c->deleteLater();
}

}  // namespace win
