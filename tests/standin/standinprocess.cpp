#include "standinprocess.h"

#include <QCoreApplication>
#include <QLocalSocket>
#include <QRegularExpression>
#include <atomic>

#include "support/childprocess.h"

namespace {
std::atomic<int> counter{0};
constexpr int kStartMs = 10000;
constexpr int kReplyMs = 5000;
}  // namespace

StandinProcess::StandinProcess(const QStringList& extraArgs) {
  controlName_ =
      QString("tolbrin-standin-test-%1-%2").arg(QCoreApplication::applicationPid()).arg(counter++);
  proc_ = std::make_unique<QProcess>();
  // Trace lines of the server go into the test's own output, where a failure shows them.
  proc_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  endWithTest(*proc_);
  proc_->start(
      QString(TOLBRIN_STAGE_DIR) + "/standin",
      QStringList{"--port", "0", "--udp-port", "0", "--control", controlName_} + extraArgs);
  if (!proc_->waitForStarted(kStartMs)) return;
  QByteArray out;
  while (!out.contains('\n') && proc_->waitForReadyRead(kStartMs))
    out += proc_->readAllStandardOutput();
  const auto m = QRegularExpression("tcp=(\\d+) udp=(\\d+)").match(QString::fromLatin1(out));
  if (!m.hasMatch()) return;
  tcpPort_ = static_cast<quint16>(m.captured(1).toUInt());
  udpPort_ = static_cast<quint16>(m.captured(2).toUInt());
}

StandinProcess::~StandinProcess() {
  if (running()) stop();
}

bool StandinProcess::running() const {
  return proc_ && proc_->state() == QProcess::Running;
}

QStringList StandinProcess::control(const QString& command) {
  QLocalSocket s;
  s.connectToServer(controlName_);
  if (!s.waitForConnected(kReplyMs)) return {"ERR no control channel"};
  s.write((command + '\n').toUtf8());
  s.flush();
  QStringList lines;
  QByteArray buf;
  while (s.waitForReadyRead(kReplyMs) || s.canReadLine()) {
    while (s.canReadLine()) {
      const QString line = QString::fromUtf8(s.readLine()).trimmed();
      if (line == "OK") return lines;
      if (line.startsWith("ERR")) return {line};
      lines.append(line);
    }
  }
  return {"ERR no answer"};
}

int StandinProcess::stop() {
  if (!running()) return proc_ ? proc_->exitCode() : -1;
  control("quit");
  if (!proc_->waitForFinished(kStartMs)) {
    proc_->kill();
    proc_->waitForFinished(kStartMs);
    return -1;
  }
  return proc_->exitStatus() == QProcess::NormalExit ? proc_->exitCode() : -1;
}
