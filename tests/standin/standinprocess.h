#pragma once
// The stand-in server as a child process on free loopback ports, with its control channel.
// Started with a plain fork and exec (support/pipedchild.h), so that the thread checker keeps
// following the test program after it.
#include <QString>
#include <QStringList>
#include <memory>

#include "support/pipedchild.h"

class StandinProcess {
 public:
  // Starts build/stage/standin with --port 0 --udp-port 0 and a control channel of its own;
  // `extraArgs` are added (e.g. --accounts FILE). ok() tells whether it came up.
  explicit StandinProcess(const QStringList& extraArgs = {});
  ~StandinProcess();

  bool ok() const { return tcpPort_ != 0; }
  quint16 tcpPort() const { return tcpPort_; }
  quint16 udpPort() const { return udpPort_; }
  bool running() const;

  // Runs one control command; the output lines without the final "OK". An "ERR ..." answer
  // is returned as the one line it is.
  QStringList control(const QString& command);
  // "quit" and wait for the exit; the exit code (-1 when it had to be killed).
  int stop();

 private:
  std::unique_ptr<PipedChild> proc_;
  QString controlName_;
  quint16 tcpPort_ = 0;
  quint16 udpPort_ = 0;
};
