#include "platform/win/instancemarker.h"

#include <unistd.h>

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QVariant>
#include <QtEndian>

#include "platform/win/runtimedir.h"

namespace win {
namespace {

constexpr char kMagic[4] = {'T', 'Q', 'I', 'M'};
// A peer that connects and then sends nothing keeps no resources for long.
constexpr int kIdleConnectionMs = 5000;

}  // namespace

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
  const QString path = socketPath(title);
  if (path.isEmpty()) return false;
  QLocalSocket socket;
  socket.connectToServer(path);
  const bool connected = socket.waitForConnected(timeoutMs);
  socket.abort();
  return connected;
}

bool InstanceMarker::post(const QString& title, unsigned msg, quintptr wParam, qintptr lParam,
                          int timeoutMs) {
  const QString path = socketPath(title);
  if (path.isEmpty()) return false;
  QLocalSocket socket;
  socket.connectToServer(path);
  if (!socket.waitForConnected(timeoutMs)) return false;
  char record[kRecordSize];
  memcpy(record, kMagic, 4);
  qToLittleEndian<quint32>(msg, record + 4);
  qToLittleEndian<quint64>(wParam, record + 8);
  qToLittleEndian<qint64>(lParam, record + 16);
  if (socket.write(record, kRecordSize) != kRecordSize) return false;
  while (socket.bytesToWrite() > 0)
    if (!socket.waitForBytesWritten(timeoutMs)) return false;
  socket.disconnectFromServer();
  return true;
}

bool InstanceMarker::listen(const QString& title) {
  close();
  const QString path = socketPath(title);
  if (path.isEmpty()) return false;
  // Only a socket that no one answers on may be replaced.
  if (exists(title)) return false;
  QLocalServer::removeServer(path);
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_, &QLocalServer::newConnection, this, &InstanceMarker::acceptConnections);
  if (!server_->listen(path)) {
    delete server_;
    server_ = nullptr;
    return false;
  }
  return true;
}

void InstanceMarker::close() {
  if (!server_) return;
  server_->close();  // also removes the socket file
  delete server_;
  server_ = nullptr;
}

bool InstanceMarker::isListening() const {
  return server_ && server_->isListening();
}

void InstanceMarker::acceptConnections() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRecord(socket); });
    // A short-lived sender may be gone before we read: what it wrote is still readable.
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
      readRecord(socket);
      socket->deleteLater();
    });
    QTimer::singleShot(kIdleConnectionMs, socket, [socket] { socket->abort(); });
    // Data may already be waiting.
    if (socket->bytesAvailable() > 0) readRecord(socket);
  }
}

void InstanceMarker::readRecord(QLocalSocket* socket) {
  if (socket->property("done").toBool()) {
    socket->readAll();
    return;
  }
  if (socket->bytesAvailable() < kRecordSize) return;
  char record[kRecordSize];
  socket->read(record, kRecordSize);
  socket->setProperty("done", true);
  socket->disconnectFromServer();
  if (memcmp(record, kMagic, 4) != 0) return;
  emit messageReceived(qFromLittleEndian<quint32>(record + 4),
                       static_cast<quintptr>(qFromLittleEndian<quint64>(record + 8)),
                       static_cast<qintptr>(qFromLittleEndian<qint64>(record + 16)));
}

}  // namespace win
