#pragma once
// The event loop of a test's child process: it runs until the test closes the child's
// standard input (or dies), and never longer than a minute, so that no child outlives a
// failed test.
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

inline int RunUntilTheParentLetsGo(QCoreApplication& app) {
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    char buf[64];
    if (::read(STDIN_FILENO, buf, sizeof buf) <= 0) app.quit();
  });
  QTimer::singleShot(60000, &app, &QCoreApplication::quit);
  return app.exec();
}
