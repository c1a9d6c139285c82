/*
 * Polls a read command from the event loop until its reply meets an expectation or the deadline
 * passes, then answers once and deletes itself. The constructor takes the probe, the field and the
 * expectations, sets the deadline and starts a 20 ms timer plus one zero-delay poll. Poll runs the
 * probe through DriverCommands::Run and tests it with Holds. On success or on expiry it moves the
 * answer callback out, so no later tick can answer again.
 */
#include "client/testdriver/driverwait.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace testdriver {

DriverWait::DriverWait(const QJsonObject& command, Answer answer, QObject* parent)
    : QObject(parent), answer_(std::move(answer)) {
  probe_ = command["probe"].toObject();
  field_ = command["field"].toString();
  // Only these three keys are kept. Holds looks at "fails" first, then "equals", then "contains",
  // so when several are given only the first of them in that order decides.
  for (const char* key : {"equals", "contains", "fails"})
    if (command.contains(key)) expect_[key] = command[key];
  // An absent or non-whole timeout_ms falls back to 5000.
  timeoutMs_ = command["timeout_ms"].toInt(5000);
  const QString cmd = probe_["cmd"].toString();
  if (!DriverCommands::Reads(cmd) || timeoutMs_ <= 0 || timeoutMs_ > kMaxTimeoutMs) {
    answer_(Reply::Error(
        QStringLiteral("a wait polls a read command for 1 to %1 ms").arg(kMaxTimeoutMs)));
    deleteLater();
    return;
  }
  deadline_ = QDeadlineTimer(timeoutMs_);
  timer_.setInterval(kPollMs);
  connect(&timer_, &QTimer::timeout, this, &DriverWait::Poll);
  timer_.start();
  // The zero-delay poll lets a condition that already holds answer without waiting for the first
  // 20 ms tick.
  QTimer::singleShot(0, this, &DriverWait::Poll);
}

bool DriverWait::Holds(const Reply& r) const {
  // With "fails": true a failing probe holds, and with false a succeeding one does; field and the
  // other expectations are then ignored.
  if (expect_.contains("fails")) return r.ok != expect_["fails"].toBool();
  if (!r.ok) return false;
  const QJsonValue v = field_.isEmpty() ? r.value : r.value.toObject()[field_];
  if (expect_.contains("equals")) return v == expect_["equals"];
  if (expect_.contains("contains")) {
    const QJsonValue part = expect_["contains"];
    if (v.isString()) return v.toString().contains(part.toString());
    if (v.isArray()) return v.toArray().contains(part);
    return false;
  }
  return true;
}

void DriverWait::Poll() {
  // answer_ is null once answered, so a tick that was queued before the stop does nothing.
  if (!answer_) return;
  const Reply r = DriverCommands::Run(probe_);
  if (Holds(r)) {
    timer_.stop();
    Answer a = std::move(answer_);
    answer_ = nullptr;
    // A wait for a read to fail succeeds with the failure's text as its value.
    a(r.ok ? r : Reply::Value(r.error));
    deleteLater();
    return;
  }
  // Expiry is checked only after a failed check, so the probe taken at the deadline can still
  // succeed.
  if (!deadline_.hasExpired()) return;
  timer_.stop();
  const QString last =
      r.ok ? QString::fromUtf8(QJsonDocument(QJsonArray{r.value}).toJson(QJsonDocument::Compact))
           : r.error;
  Answer a = std::move(answer_);
  answer_ = nullptr;
  a(Reply::Error(
      QStringLiteral("timed out after %1 ms; last answer: %2").arg(timeoutMs_).arg(last)));
  deleteLater();
}

}  // namespace testdriver
