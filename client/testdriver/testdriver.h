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
// The socket is a plain stream socket of the local family, served by the event loop like the
// instance marker's (platform/win/instancemarker.h), so the driver needs nothing of Qt's network
// module; only its user may connect to it.
//
// Everything runs on the main thread from the event loop; nothing here waits in place.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>

class QSocketNotifier;

namespace testdriver {

struct Reply;
class DriverConnection;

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
  // Listens at `path`, whose folder must be owned by the user with mode 0700. A file left at
  // the path is replaced; the socket is removed again when the driver goes.
  bool Listen(const QString& path, QString* error);

 private:
  void Close();
  void OnConnection();
  void OnReadable(DriverConnection* s);
  void Handle(DriverConnection* s, const QByteArray& line);
  static void Answer(DriverConnection* s, const QJsonValue& id, const Reply& r);

  int listenFd_ = -1;
  QString path_;
  QSocketNotifier* listenNotifier_ = nullptr;
};

// One client of the driver: its requests' bytes and its answers' bytes still to send. It frees
// itself from the event loop once the client is gone or it is aborted.
class DriverConnection : public QObject {
  Q_OBJECT
 public:
  DriverConnection(int fd, QObject* parent);
  ~DriverConnection() override;

  bool CanReadLine() const { return in_.contains('\n'); }
  // The next line, with its line end.
  QByteArray ReadLine();
  qint64 BytesAvailable() const { return in_.size(); }
  // Queues `bytes` and sends what the socket takes now; the rest follows as it takes more.
  void Write(const QByteArray& bytes);
  void Abort();

 signals:
  void readyRead();

 private:
  void Receive();
  void SendQueued();
  void End();

  int fd_;
  QSocketNotifier* readNotifier_ = nullptr;
  QSocketNotifier* writeNotifier_ = nullptr;
  QByteArray in_;
  QByteArray out_;
  bool reading_ = false;    // a readyRead() handler runs
  bool peerGone_ = false;   // the client went while it ran
  bool ended_ = false;
};

}  // namespace testdriver
