#pragma once
// The server session: it owns the connection to the server (WSocket1), the name lookup of the
// server's host and the ping watchdog, steps the connect phases, and handles the socket's
// events, the presence commands of the status menu, the keep-alive and the login time-out.
//
// There is one for the main window's run: the session feature makes it at
// LifeStep::PingWatchdog, owned by the main window as the owner of what lives as long as the
// run (client/seam/mainwindowparts.h), so that it goes silently with the window. What it shows
// in the window goes through Role<MainWindowShell>; the window keeps the socket and the
// session under their own names (WSocket1, Server) and forwards its handlers here.
#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>

class PingWatchdog;
namespace net {
class NameLookup;
class ServerSocket;
}  // namespace net

class ServerSession : public QObject {
  Q_OBJECT
 public:
  // `owner` owns the session and receives its posted messages (WM_SEND_PENDING and the
  // watchdog's WM_SERVER_REACHABLE): the main window.
  explicit ServerSession(QObject* owner);
  ~ServerSession() override;

  net::ServerSocket* Socket() const { return WSocket1; }

  // The socket's events.
  void SocketConnected(int error);
  void SocketClosed(int error);
  // One step of the connect phases; each step of the tray icon's connect animation runs one.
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

  // Starts the watchdog with the pinger of this machine (or the one given, for tests).
  void StartWatchdog(std::unique_ptr<PingWatchdog> watchdog);
  void StopWatchdog();
  // Puts a lookup of the server's host name in place; the session takes it.
  void SetServerLookup(net::NameLookup* lookup);
  PingWatchdog* Watchdog() const { return watchdog_.get(); }
  net::NameLookup* Lookup() const { return ServerLookup; }

 private:
  net::ServerSocket* WSocket1 = nullptr;
  net::NameLookup* ServerLookup = nullptr;
  std::unique_ptr<PingWatchdog> watchdog_;
};

// The session of the main window's run, or null before it is made and once the window is
// gone.
ServerSession* TheServerSession();
// Makes the session owned by `owner` unless it has one already; returns it.
ServerSession& MakeServerSession(QObject& owner);

// Work at every connection made to the server, before anything goes out on it: what a feature
// keeps of the last connection goes (the search page). It runs in the order it was added;
// added once per program, when the feature is first installed. Main thread only.
void AddConnectionWork(std::function<void()> work);
