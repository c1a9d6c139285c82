/*
 * Listens on a local socket inside a private folder and serves JSON commands, one per line,
 * answering each with a JSON line that carries the same id. TestDriver accepts connections, each a
 * DriverConnection that reads and writes a non-blocking descriptor through socket notifiers.
 * Complete lines go to Handle, which either runs the command or starts a DriverWait, writes the
 * answer and then schedules the reply's deferred work. Output is queued and flushed when the
 * socket is writable. A connection ends on peer close, on write failure or on a too-long line, and
 * is deleted later.
 */
#include "client/testdriver/testdriver.h"

#include <errno.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "client/testdriver/drivercommands.h"
#include "client/testdriver/driverwait.h"
#include "platform/win/localsocket.h"

namespace testdriver {

namespace testdriverfile {

bool PrivateFolder(const QString& folder, QString* error) {
  struct stat st {};
  if (::stat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    *error = QStringLiteral("no folder %1").arg(folder);
    return false;
  }
  // The folder must belong to the running user with mode exactly 0700, so 0750 or 0711 is refused
  // and no other account may enter it.
  if (st.st_uid != ::getuid() || (st.st_mode & 0777) != 0700) {
    *error = QStringLiteral("folder %1 is not the user's own with mode 0700").arg(folder);
    return false;
  }
  return true;
}

// Connections that may wait to be accepted while the event loop is busy elsewhere.
constexpr int kBacklog = 50;
// What one read of a connection takes at most.
constexpr int kReadChunk = 64 * 1024;

QString SystemError(int error) {
  return QString::fromLocal8Bit(std::strerror(error));
}

}  // namespace testdriverfile

DriverConnection::DriverConnection(int fd, QObject* parent) : QObject(parent), fd_(fd) {
  readNotifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
  connect(readNotifier_, &QSocketNotifier::activated, this, &DriverConnection::Receive);
  writeNotifier_ = new QSocketNotifier(fd_, QSocketNotifier::Write, this);
  // Writing is watched only while out_ holds bytes the socket refused.
  writeNotifier_->setEnabled(false);
  connect(writeNotifier_, &QSocketNotifier::activated, this, &DriverConnection::SendQueued);
}

DriverConnection::~DriverConnection() {
  if (fd_ >= 0) ::close(fd_);
}

QByteArray DriverConnection::ReadLine() {
  const qsizetype end = in_.indexOf('\n');
  // Without a newline the whole buffer is taken; "ab\ncd" gives "ab\n" and leaves "cd".
  const qsizetype size = end < 0 ? in_.size() : end + 1;
  QByteArray line = in_.left(size);
  in_.remove(0, size);
  return line;
}

void DriverConnection::Receive() {
  if (ended_) return;
  bool gone = false;
  char chunk[testdriverfile::kReadChunk];
  // What is there now, but no more than a request line may hold: the rest waits in the socket.
  while (in_.size() <= TestDriver::kMaxLine) {
    const ssize_t n = ::read(fd_, chunk, sizeof chunk);
    if (n > 0) {
      in_.append(chunk, static_cast<qsizetype>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    // A read of 0 bytes is an orderly close by the peer.
    gone = true;  // the client closed, or the connection failed
    readNotifier_->setEnabled(false);
    break;
  }
  // While a handler runs (also in a nested event loop of its own) it takes the new lines
  // itself; the end comes once it returns.
  if (reading_) {
    peerGone_ = peerGone_ || gone;
    return;
  }
  QPointer<DriverConnection> self(this);
  reading_ = true;
  // The emit runs OnReadable at once, and that may end and delete this connection, hence the
  // QPointer check.
  if (!in_.isEmpty()) emit readyRead();
  if (!self) return;
  reading_ = false;
  // A peer that left during a nested handler is ended only here, after its lines were handled.
  if (gone || peerGone_) End();
}

void DriverConnection::Write(const QByteArray& bytes) {
  if (ended_) return;
  out_.append(bytes);
  SendQueued();
}

void DriverConnection::SendQueued() {
  while (!ended_ && !out_.isEmpty()) {
    // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE; MSG_DONTWAIT makes a full socket
    // return EAGAIN instead of blocking the event loop.
    const ssize_t n = ::send(fd_, out_.constData(), static_cast<size_t>(out_.size()),
                             MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      // After a partial send only the bytes that went out are removed.
      out_.remove(0, static_cast<qsizetype>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      writeNotifier_->setEnabled(true);
      return;
    }
    // Any other error, or a send of zero bytes, ends the connection and drops the unsent output.
    End();
    return;
  }
  // Writability is no longer watched once the queue is empty, since a writable socket would keep
  // firing the notifier.
  if (!ended_) writeNotifier_->setEnabled(false);
}

void DriverConnection::Abort() {
  End();
}

void DriverConnection::End() {
  if (ended_) return;
  ended_ = true;
  readNotifier_->setEnabled(false);
  writeNotifier_->setEnabled(false);
  ::close(fd_);
  // Set to -1 so the destructor does not close the descriptor again.
  fd_ = -1;
  in_.clear();
  out_.clear();
  // It may be the connection whose notifier or handler is running.
  deleteLater();
}

TestDriver::TestDriver() = default;

TestDriver::~TestDriver() {
  Close();
}

void TestDriver::Close() {
  win::CloseLocalListener(listenFd_, listenNotifier_, path_);
}

std::unique_ptr<TestDriver> TestDriver::FromEnvironment() {
  const QString path = qEnvironmentVariable(kEnvironmentName);
  // An unset or empty variable means no driver, and the start-up companion then holds null.
  if (path.isEmpty()) return nullptr;
  auto d = std::make_unique<TestDriver>();
  QString error;
  if (!d->Listen(path, &error)) {
    // The program goes on without a driver; the failure only goes to stderr.
    std::fprintf(stderr, "test driver: %s\n", error.toUtf8().constData());
    return nullptr;
  }
  return d;
}

bool TestDriver::Listen(const QString& path, QString* error) {
  const QFileInfo info(path);
  if (!info.isAbsolute()) {
    *error = QStringLiteral("the socket path %1 is not a full path").arg(path);
    return false;
  }
  if (!testdriverfile::PrivateFolder(info.absolutePath(), error)) return false;
  // Closing first lets a second Listen replace the earlier listener.
  Close();
  const int fd = win::ListenLocal(path, testdriverfile::kBacklog);
  if (fd < 0) {
    *error = QStringLiteral("cannot listen at %1: %2").arg(path, testdriverfile::SystemError(errno));
    return false;
  }
  listenFd_ = fd;
  path_ = path;
  listenNotifier_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
  connect(listenNotifier_, &QSocketNotifier::activated, this, &TestDriver::OnConnection);
  return true;
}

void TestDriver::OnConnection() {
  // Accepts until AcceptLocal returns a negative value, so one notification takes every waiting
  // connection.
  for (int fd; (fd = win::AcceptLocal(listenFd_)) >= 0;) {
    auto* s = new DriverConnection(fd, this);
    connect(s, &DriverConnection::readyRead, this, [this, s] { OnReadable(s); });
  }
}

void TestDriver::OnReadable(DriverConnection* s) {
  QPointer<DriverConnection> alive(s);
  while (alive && s->CanReadLine()) Handle(s, s->ReadLine().trimmed());
  // The leftover bytes without a newline are longer than any request may be.
  if (alive && s->BytesAvailable() > kMaxLine) {
    std::fprintf(stderr, "test driver: a request line is too long; closing\n");
    s->Abort();
  }
}

void TestDriver::Answer(DriverConnection* s, const QJsonValue& id, const Reply& r) {
  // The id is echoed as given, or null when absent, so a client can match answers that waits send
  // out of order.
  QJsonObject out{{"id", id}, {"ok", r.ok}};
  if (r.ok)
    out["value"] = r.value;
  else
    out["error"] = r.error;
  s->Write(QJsonDocument(out).toJson(QJsonDocument::Compact) + '\n');
}

void TestDriver::Handle(DriverConnection* s, const QByteArray& line) {
  if (line.isEmpty()) return;
  QJsonParseError pe;
  const QJsonDocument doc = QJsonDocument::fromJson(line, &pe);
  if (!doc.isObject()) {
    // A line that does not parse gets a null id, since none can be read from it.
    Answer(s, QJsonValue(), Reply::Error(QStringLiteral("not a JSON object: ") + pe.errorString()));
    return;
  }
  const QJsonObject c = doc.object();
  const QJsonValue id = c["id"];
  if (c["cmd"].toString() == QLatin1String("wait")) {
    QPointer<DriverConnection> to(s);
    // The wait is parented to the connection, so it goes away with it; the QPointer keeps a late
    // answer off a connection that has been deleted.
    new DriverWait(
        c,
        [to, id](const Reply& r) {
          if (to) Answer(to, id, r);
        },
        s);
    return;
  }
  Reply r = DriverCommands::Run(c);
  Answer(s, id, r);
  // After the answer, from the event loop: a click may start a modal loop of its own.
  if (r.then) QTimer::singleShot(0, this, std::move(r.then));
}

}  // namespace testdriver
