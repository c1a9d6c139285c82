#pragma once
// One real tolbi process for an end-to-end test: a program folder of its own (tolbi, its
// library, data and empty tables copied from the build's stage), a private home, registry and
// runtime folder (so that two of them on one machine are two users' programs), the server's
// ports, and the test driver on a socket in a 0700 folder. It is killed when this ends.
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

#include "driverclient.h"

class ClientProcess {
 public:
  struct Options {
    QString root;  // an empty folder for this client
    quint16 tcpPort = 0;
    quint16 udpPort = 0;
    bool underX = false;  // QT_QPA_PLATFORM=xcb on $DISPLAY instead of offscreen
    // The X display of this client (":5"), instead of $DISPLAY; with underX only.
    QString display;
    // A program and its arguments to start instead of a copy of the stage's tolbi (an
    // installed program), and the home it runs in (with its XDG folders and registry files
    // at their usual places there); both empty: a program folder and home under `root`.
    QStringList command;
    QString home;
    // Values added to (or replacing) the client's environment.
    QProcessEnvironment environment;
  };

  explicit ClientProcess(Options options);
  ~ClientProcess();

  // Makes the folders, starts tolbi and connects to its driver; false with `error` set.
  bool Start(QString* error);
  void Kill();
  bool Running() const;
  // Whether the registration wizard of this program's first start has been dealt with (its
  // tables start empty, so that start shows the wizard once).
  bool wizardHandled = false;
  // Waits until the program ended by itself; false when it still runs after `timeoutMs`.
  bool WaitForExit(int timeoutMs);
  // The end of what the program wrote so far (for failure messages).
  QString Output() const;

  QJsonObject Call(const QJsonObject& command, int timeoutMs = 10000) {
    return driver_.Call(command, timeoutMs);
  }
  const QString& Root() const { return options_.root; }

 private:
  bool MakeProgramFolder(QString* error) const;

  Options options_;
  std::unique_ptr<QProcess> proc_;
  DriverClient driver_;
};
