/*
 * Starts the server binary through PipedChild with both ports set to 0 and reads its first output
 * line, "tcp=N udp=M", to learn the ports it bound. ok() depends only on tcpPort_. So a failed
 * fork, no line within ten seconds or a line that does not match all leave both ports at 0.
 * Commands go over a local socket whose name belongs to this test process and object, and stop()
 * sends "quit" there before it waits.
 */
#include "standinprocess.h"

#include <QCoreApplication>
#include <QLocalSocket>
#include <QRegularExpression>
#include <atomic>

namespace {
std::atomic<int> counter{0};
constexpr int kStartMs = 10000;
constexpr int kReplyMs = 5000;
}  // namespace

StandinProcess::StandinProcess(const QStringList& extraArgs) {
  // The pid and the counter keep names apart across parallel test programs and across servers of
  // one program, e.g. "...-4242-0" and then "...-4242-1".
  controlName_ =
      QString("tolbrin-standin-test-%1-%2").arg(QCoreApplication::applicationPid()).arg(counter++);
  std::vector<std::string> args{"--port", "0", "--udp-port", "0", "--control",
                                controlName_.toStdString()};
  for (const QString& a : extraArgs) args.push_back(a.toStdString());
  // Trace lines of the server go to its standard error, the test's own, where a failure
  // shows them; its standard output carries the line with its ports.
  proc_ = std::make_unique<PipedChild>(std::string(TOLBRIN_STAGE_DIR) + "/standin", args);
  if (!proc_->started()) return;
  const std::string line = proc_->ReadLine(kStartMs);
  const auto m =
      QRegularExpression("tcp=(\\d+) udp=(\\d+)").match(QString::fromStdString(line));
  if (!m.hasMatch()) return;
  tcpPort_ = static_cast<quint16>(m.captured(1).toUInt());
  udpPort_ = static_cast<quint16>(m.captured(2).toUInt());
}

StandinProcess::~StandinProcess() {
  if (running()) stop();
}

bool StandinProcess::running() const {
  return proc_ && proc_->Running();
}

QStringList StandinProcess::control(const QString& command) {
  QLocalSocket s;
  s.connectToServer(controlName_);
  if (!s.waitForConnected(kReplyMs)) return {"ERR no control channel"};
  s.write((command + '\n').toUtf8());
  s.flush();
  QStringList lines;
  QByteArray buf;
  // The loop keeps going while more data arrives within five seconds or whole lines are still
  // buffered. An "ERR" line replaces everything collected so far.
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
  if (!running()) return proc_ ? proc_->ExitCode() : -1;
  control("quit");
  // A server that ignores "quit" is killed, and then the result is -1.
  if (!proc_->Wait(kStartMs)) {
    proc_->Kill();
    proc_->Wait(kStartMs);
    return -1;
  }
  return proc_->ExitCode();
}
