#pragma once
// Loopback fixtures shared by the network tests.
#include <QTest>
#include <functional>
#include <vector>

namespace nettest {

// Runs the event loop until `done` holds or `ms` passed; whether it holds.
inline bool waitUntil(const std::function<bool()>& done, int ms = 5000) {
  return QTest::qWaitFor(done, ms);
}

// Lets queued events run for a moment, to show that nothing more arrives.
inline void settle(int ms = 100) {
  QTest::qWait(ms);
}

// A loopback TCP port with nothing listening on it (connects are refused).
quint16 closedTcpPort();

// A listening socket whose accept queue is full and that never accepts: the kernel drops
// further SYNs, so a connect to it stays "connecting" until the client gives up.
class StuckListener {
 public:
  StuckListener();
  ~StuckListener();
  StuckListener(const StuckListener&) = delete;
  StuckListener& operator=(const StuckListener&) = delete;
  bool ok() const { return ok_; }
  quint16 port() const { return port_; }

 private:
  int listener_ = -1;
  std::vector<int> fillers_;
  quint16 port_ = 0;
  bool ok_ = false;
};

// A local TCP endpoint with raw control over the accepted connection.
class RawPeer {
 public:
  RawPeer();
  ~RawPeer();
  RawPeer(const RawPeer&) = delete;
  RawPeer& operator=(const RawPeer&) = delete;
  quint16 port() const { return port_; }
  // Waits (bounded) for the client's connection.
  bool accept(int ms = 5000);
  // Ends the connection with a reset instead of an orderly close.
  void reset();

 private:
  int listener_ = -1;
  int conn_ = -1;
  quint16 port_ = 0;
};

}  // namespace nettest
