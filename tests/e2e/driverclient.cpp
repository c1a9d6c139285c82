/*
 * Talks to the client's test driver over a local socket, one JSON object per line. Call stamps
 * each command with a fresh id and writes it. It then gathers bytes in pending_ until the line
 * bearing that id arrives, the deadline passes or the connection closes. Every failure comes back
 * as an ok=false object.
 */
#include "driverclient.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QThread>

namespace driverclient {

QJsonObject Failure(const QString& why) {
  return {{"ok", false}, {"error", why}};
}

}  // namespace driverclient

bool DriverClient::Connect(const QString& path, int timeoutMs) {
  const QDeadlineTimer deadline(timeoutMs);
  while (!deadline.hasExpired()) {
    socket_.connectToServer(path);
    if (socket_.waitForConnected(500)) return true;
    socket_.abort();
    QThread::msleep(50);
  }
  return false;
}

QJsonObject DriverClient::Call(QJsonObject command, int timeoutMs) {
  using driverclient::Failure;
  if (!Connected()) return Failure("not connected to the driver");
  const int id = nextId_++;
  command["id"] = id;
  socket_.write(QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n');
  if (!socket_.waitForBytesWritten(timeoutMs)) return Failure("cannot write to the driver");
  const QDeadlineTimer deadline(timeoutMs);
  for (;;) {
    qsizetype nl;
    while ((nl = pending_.indexOf('\n')) >= 0) {
      const QByteArray line = pending_.left(nl);
      pending_.remove(0, nl + 1);
      const QJsonObject answer = QJsonDocument::fromJson(line).object();
      // Lines with another id, such as a late answer to an earlier call that timed out, are
      // dropped.
      if (answer["id"].toInt() == id) return answer;
    }
    if (deadline.hasExpired()) return Failure("no answer from the driver");
    // The deadline starts after the write, so one call can take up to twice timeoutMs. Each wait
    // lasts at least 1 ms.
    if (!socket_.waitForReadyRead(static_cast<int>(qMax<qint64>(1, deadline.remainingTime()))) &&
        !Connected())
      return Failure("the driver closed the connection");
    pending_ += socket_.readAll();
  }
}
