/*
 * Runs the helper program named by TOLBRIN_WIN_HELPER with the given arguments, and gives its
 * standard output line by line. finish waits for the exit code and kill ends the process at once.
 * The destructor calls kill, so the helper does not outlive the object.
 */
#include "helperprocess.h"

#include "support/childprocess.h"

HelperProcess::HelperProcess(const QStringList& args) : process_(std::make_unique<QProcess>()) {
  // The helper's stderr goes to the test's own stderr, so readLine sees only stdout.
  process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  endWithTest(*process_);
  process_->start(QStringLiteral(TOLBRIN_WIN_HELPER), args);
  process_->waitForStarted(10000);
}

HelperProcess::~HelperProcess() {
  kill();
}

QString HelperProcess::readLine(int timeoutMs) {
  // Waits until a whole line is buffered. If the process has ended, or no data came within
  // timeoutMs, it returns a line buffered by then or an empty text. The timeout applies to each
  // wait, not to the whole call.
  while (!process_->canReadLine()) {
    if (process_->state() == QProcess::NotRunning || !process_->waitForReadyRead(timeoutMs))
      return process_->canReadLine() ? QString::fromUtf8(process_->readLine()).trimmed()
                                     : QString();
  }
  return QString::fromUtf8(process_->readLine()).trimmed();
}

int HelperProcess::finish(int timeoutMs) {
  if (process_->state() != QProcess::NotRunning && !process_->waitForFinished(timeoutMs)) return -1;
  // A crash counts as -1, whatever exit code QProcess reports.
  if (process_->exitStatus() != QProcess::NormalExit) return -1;
  return process_->exitCode();
}

void HelperProcess::kill() {
  if (process_->state() == QProcess::NotRunning) return;
  process_->kill();
  // Waits so that the process is gone before kill returns.
  process_->waitForFinished(10000);
}
