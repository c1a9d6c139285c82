#pragma once
// A wait of the test driver: a read command polled from the event loop until its answer meets
// the expectation or the time is up. The loop is never blocked; the answer goes out once.
//
//   {"cmd":"wait","timeout_ms":5000,"probe":{"cmd":"find","path":"TntForm14"},
//    "field":"visible","equals":true}
//
// Expectations: "equals" (the value, or its member `field`), "contains" (a text's part or an
// array's element), "fails": true (the probe answers an error, e.g. the window is gone); with
// none of them the probe only has to answer without an error.
#include <QDeadlineTimer>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QTimer>
#include <functional>

#include "client/testdriver/drivercommands.h"

namespace testdriver {

class DriverWait : public QObject {
  Q_OBJECT
 public:
  static constexpr int kMaxTimeoutMs = 120000;
  static constexpr int kPollMs = 20;

  using Answer = std::function<void(const Reply&)>;
  // Checks the command; on a bad one `answer` runs at once and nothing is polled. Otherwise
  // the first poll runs from the event loop.
  DriverWait(const QJsonObject& command, Answer answer, QObject* parent);

 private:
  void Poll();
  bool Holds(const Reply& r) const;

  QJsonObject probe_;
  QJsonObject expect_;
  QString field_;
  Answer answer_;
  QDeadlineTimer deadline_;
  QTimer timer_;
  int timeoutMs_ = 0;
};

}  // namespace testdriver
