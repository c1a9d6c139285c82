#pragma once
// The test driver: lets an end-to-end test steer a running tolbi the way a user would (find a
// window by its form's name, click, type, read what a window shows) and read what the client
// stored, over a local socket. It exists because the tests of whole conversations need two
// real client processes against one server, and a process of its own cannot be reached by a
// test's widget calls.
//
// It is built only with the CMake option TOLBRIN_TEST_DRIVER (docs/testdriver.md), into a tolbi
// of the tests' own folder and never into the stage's, and is
// active only when the environment names its socket: TOLBRIN_TEST_DRIVER=<path>. The socket's
// folder must be the user's own and closed to everyone else (mode 0700), since whoever can
// connect can act as the user. One JSON object per line each way; every request carries an
// "id" that its answer repeats, with "ok" and "value" or "error" (drivercommands.h).
//
// Everything runs on the main thread from the event loop; nothing here waits in place.
#include <QLocalServer>
#include <QObject>
#include <memory>

class QLocalSocket;

namespace testdriver {

struct Reply;

class TestDriver : public QObject {
  Q_OBJECT
 public:
  static constexpr const char* kEnvironmentName = "TOLBRIN_TEST_DRIVER";
  static constexpr qint64 kMaxLine = 1 << 20;

  // The driver the environment asks for, listening; null when none is asked for or its
  // socket cannot be made (the reason goes to standard error).
  static std::unique_ptr<TestDriver> FromEnvironment();

  TestDriver();
  ~TestDriver() override;
  // Listens at `path`, whose folder must be owned by the user with mode 0700.
  bool Listen(const QString& path, QString* error);

 private:
  void OnConnection();
  void OnReadable(QLocalSocket* s);
  void Handle(QLocalSocket* s, const QByteArray& line);
  static void Answer(QLocalSocket* s, const QJsonValue& id, const Reply& r);

  QLocalServer server_;
};

}  // namespace testdriver
