#pragma once
// The test's end of a tolbi test driver (client/testdriver): one JSON command out, its answer
// back, each within a bounded time. The test process waits here; the client's event loop
// never does.
#include <QJsonArray>
#include <QJsonObject>
#include <QLocalSocket>
#include <QString>

class DriverClient {
 public:
  // Connects to the driver's socket, trying until `timeoutMs` passed (the program starts).
  bool Connect(const QString& path, int timeoutMs);
  bool Connected() const { return socket_.state() == QLocalSocket::ConnectedState; }

  // The answer to `command` ({"ok":..,"value":..} or {"ok":false,"error":..}). No answer within
  // `timeoutMs` or a closed connection answers ok=false with the reason.
  QJsonObject Call(QJsonObject command, int timeoutMs = 10000);

 private:
  QLocalSocket socket_;
  QByteArray pending_;
  int nextId_ = 1;
};
