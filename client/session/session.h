#pragma once
// The state of the server session, shared by the connection code (login, keep-alive,
// presence) and the frame dispatcher that reads the server's replies. Main thread only,
// except the values marked atomic, which the ping watchdog reads too.
#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>

// Where the connection to the server stands.
enum SessionStateValue : int {
  SessionClosed = 0,
  SessionConnecting = 6,       // directly or through SOCKS5
  SessionConnectingHttp = -6,  // through an HTTP proxy: CONNECT sent or about to be sent
  SessionConnected = 1,        // socket connected, or the proxy tunnel up
  SessionLoggedIn = 2,
};

enum PresenceStatus : std::uint8_t {
  PresenceOnline = 0,
  PresenceInvisible = 1,
  PresenceAway = 2,
  PresenceOffline = 3,
};

// The login waiting to be sent once the connection stands.
struct LoginState {
  std::uint8_t status = PresenceOnline;  // the presence asked for
  char pendingAction = 'L';              // 'L' login, 'R' registration, 'N' cancelled during lookup
  QByteArray passwordDigest;             // 20 bytes to send
  QByteArray registrationFrame;          // the prepared registration frame ('R')
};

struct SessionData {
  std::atomic<int> state{SessionClosed};  // SessionStateValue
  int connectPhase = 0;  // 0 idle, 1 resolving, 2 connecting, 3 connected, awaiting the session
  LoginState login;
  std::uint8_t currentPresence = PresenceOnline;     // what the server was last told
  std::uint8_t rememberedPresence = PresenceOnline;  // for an automatic re-login
  std::atomic<bool> accountLoaded{false};            // AccountLoaded
  std::atomic<bool> reloginWish{false};              // the automatic re-login wish
  QString serverAddress;                             // dotted IPv4 to connect to
  std::atomic<std::uint8_t> lookupStatus{0};         // 0 under way, 1 resolved, 255 failed
  qint64 phase3Start = 0;  // ms; also when phases 1 and 2 began, for their limit
  int keepAliveMisses = 0;  // keep-alives sent since the last frame received
  int idleCounter = 0;      // keep-alive ticks without input (auto-away)
  std::uint32_t reportedLocalAddress = 0;  // network order, as last sent in the login frame
  QByteArray lastDigest;                   // the digest last sent (login or password change)
  int onlineUsers = 0;                     // from the last keep-alive reply
  double sysMsgStamp = 0;                  // TDateTime of the last server notice
  bool loginAttempt = false;               // a login attempt is under way (main window Tag 1)

  // Every value back to that of a fresh start.
  void Reset();
};

extern SessionData Session;

// While a login or registration is under way the tray icon has no menu and
// Session.loginAttempt is set (the status menu refuses then). Both do nothing without a
// server session (connection.cpp).
void BeginLoginAttempt();
// Gives the tray icon its menu back, shows the presence offline unless the session is
// logged in, and clears Session.loginAttempt.
void EndLoginAttempt();

// The message line the status button shows for the presence and the session (-1 keeps it).
int StatusButtonLine();

// The own user number (the first field of the own user record).
std::int32_t OwnUserNumber();

// The numbers an account can have: positive, and no longer than the nine digits the login
// dialog's account box holds. A number from the server outside them is not taken.
inline constexpr std::int32_t kMaxUserNumber = 999999999;
inline bool IsUserNumber(std::int64_t number) {
  return number >= 1 && number <= kMaxUserNumber;
}
