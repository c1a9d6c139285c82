#pragma once
// The server session of the main window: it owns the name lookup of the server's host, the
// ping watchdog and the 200 ms step of the connect phases, and handles the socket's events,
// the presence commands of the status menu, the keep-alive and the login time-out. The main
// window keeps the sockets and the widgets under their own names (WSocket1, CoolTrayIcon1,
// TntPopupMenu2) and forwards its handlers here.
#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>

class QTimer;
class TTntForm1;
class PingWatchdog;
namespace net {
class NameLookup;
}

class ServerSession : public QObject {
  Q_OBJECT
 public:
  explicit ServerSession(TTntForm1& window);
  ~ServerSession() override;

  // The socket's events.
  void SocketConnected(int error);
  void SocketClosed(int error);
  // One step of the connect phases (also a step of the tray animation while it cycles).
  void ConnectStep();
  // WM_SEND_PENDING: the pending login or registration frame (answers 1).
  int SendPendingFrame();
  // WM_SERVER_REACHABLE: the watchdog found the server after a loss.
  void ServerReachable();
  // WM_HANGUP_DONE.
  void HangUpDone();
  // The status menu: online, invisible and away; offline.
  void PresenceCommand(std::uint8_t status);
  void GoOfflineByUser();
  // Timer items 12 (keep-alive) and 15 (login time-out).
  void KeepAliveTick();
  void LoginTimeoutTick();

  void SetCycleIcons(bool on);
  bool CycleIcons() const { return cycleIcons_; }
  void StartWatchdog(std::unique_ptr<PingWatchdog> watchdog);
  void StopWatchdog();
  void SetServerLookup(net::NameLookup* lookup);
  PingWatchdog* Watchdog() const { return watchdog_.get(); }
  net::NameLookup* Lookup() const { return ServerLookup; }

 private:
  TTntForm1& w_;
  QTimer* TrayCycle = nullptr;
  net::NameLookup* ServerLookup = nullptr;
  std::unique_ptr<PingWatchdog> watchdog_;
  bool cycleIcons_ = false;
  int cycleIndex_ = 0;
};

// Work at every connection made to the server, before anything goes out on it: what a feature
// keeps of the last connection goes (the search page). It runs in the order it was added;
// added once per program, when the feature is first installed. Main thread only.
void AddConnectionWork(std::function<void()> work);
