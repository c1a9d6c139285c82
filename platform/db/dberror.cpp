/*
 * Holds one mutex-guarded error sink; ReportError calls it, or qWarning when it is empty.
 */
#include "platform/db/dberror.h"

#include <QDebug>
#include <QMutex>

namespace db {
namespace {
QMutex& sinkLock() {
  static QMutex m;
  return m;
}
ErrorSink& sink() {
  static ErrorSink s;
  return s;
}
}  // namespace

void SetErrorSink(ErrorSink s) {
  QMutexLocker lock(&sinkLock());
  sink() = std::move(s);
}

void ReportError(const QString& text) {
  // Runs a copy outside the lock, so the sink may itself report or replace the sink.
  ErrorSink s;
  {
    QMutexLocker lock(&sinkLock());
    s = sink();
  }
  if (s) {
    s(text);
  } else {
    qWarning().noquote() << "database:" << text;
  }
}

}  // namespace db
