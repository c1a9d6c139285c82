#pragma once
// Runs the helper program of these tests as a second process and reads its output lines.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

class HelperProcess {
 public:
  explicit HelperProcess(const QStringList& args);
  ~HelperProcess();  // kills the process when it still runs

  // The next line of output, or an empty text when none came within `timeoutMs`.
  QString readLine(int timeoutMs = 10000);
  // Waits for the end; the exit code, or -1 when it did not end in time or crashed.
  int finish(int timeoutMs = 20000);
  // SIGKILL, as when the process is killed: nothing of it runs any more.
  void kill();

 private:
  std::unique_ptr<QProcess> process_;
};
