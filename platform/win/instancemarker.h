#pragma once
// "A top-level window with this title exists" and PostMessage to it, between processes of one
// user: the window that carries the title listens on a local socket named after the title and
// the user id (in RuntimeDirectory()); a connection that succeeds means the window exists, and
// one 24-byte record written on it is one posted message.
//
// Record: "TQIM", message (u32), wParam (u64), lParam (i64), little-endian. The listener takes
// one record per connection and drops connections that send anything else.
//
// Listening replaces a socket file left by a killed process, but never one that answers. Two
// programs that could both start listening at the same moment must serialise that themselves
// (tolbi holds its single-instance mutex while the window is created).
//
// The socket is a plain stream socket of the local family, only its user may connect to it,
// and the listener is served by the event loop of the thread that made the marker (the main
// thread in the program): a start that only asks whether another instance runs needs nothing
// of Qt's network module.
#include <QObject>
#include <QString>
#include <vector>

class QSocketNotifier;

namespace win {

// The title the service window of tolbi carries.
inline constexpr char kInstanceMarkerTitle[] = "5711134485KZETGGWPLOEFIE";

class InstanceMarker : public QObject {
  Q_OBJECT
 public:
  static constexpr int kRecordSize = 24;
  static constexpr int kDefaultTimeoutMs = 1000;

  explicit InstanceMarker(QObject* parent = nullptr);
  ~InstanceMarker() override;

  // Starts listening; false when a live instance already listens or the socket cannot be made.
  bool listen(const QString& title);
  void close();
  bool isListening() const;

  // The socket path for a title.
  static QString socketPath(const QString& title);
  // Whether a window with the title exists (its socket accepts a connection in time).
  static bool exists(const QString& title, int timeoutMs = kDefaultTimeoutMs);
  // Posts one message to it; false when nothing listens or the record could not be sent.
  static bool post(const QString& title, unsigned msg, quintptr wParam, qintptr lParam,
                   int timeoutMs = kDefaultTimeoutMs);

 signals:
  void messageReceived(unsigned msg, quintptr wParam, qintptr lParam);

 private:
  struct Connection;
  void acceptConnections();
  void readRecord(Connection* connection);
  void drop(Connection* connection);

  int listenFd_ = -1;
  QString path_;
  QSocketNotifier* listenNotifier_ = nullptr;
  std::vector<Connection*> connections_;  // children of the marker, each until it is dropped
};

}  // namespace win
