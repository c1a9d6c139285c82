#pragma once
// The session with the server as the rest of the client drives it: logging in, sending
// frames, going offline, presence, the busy/idle report of calls and the UDP registration.
// Everything here runs on the main thread; the session's state is `Session` (session.h).
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

#include "client/seam/serverframe.h"

// What the server sent and the frame reader has not consumed yet. Emptied each time the
// server socket reports that it is connected.
extern ReceiveBuffer ServerReceiveBuffer;

// Starts a login (or, with the registration pending, a registration): `connect` opens a new
// connection first, otherwise the login frame goes out at once on the open one. `status` is
// the PresenceStatus asked for, `digest` the 20-byte password digest; `newAccount` for an
// account that has no local row yet.
void StartLogin(bool connect, std::uint8_t status, const QByteArray& digest, bool newAccount);

// Opens the connection for the pending login or registration: a server host in dotted form
// connects at once, a name is resolved off the main thread first.
void ConnectToServer();
// Connects the socket directly, to the HTTP proxy or through the SOCKS5 proxy, as the login
// record says.
void ConnectSocket();

// Builds and sends the login frame and arms the login time-out (timer item 15).
void SendLoginFrame();

// Closes the server connection, when there is a session; when one was open its closed
// handling runs before this returns.
void CloseServerConnection();

// Ends the session on the client side; message line `line` is shown as a notice, 0 shows
// nothing.
void GoOffline(int line);

// The status button shows `status` (its image); with `withCaption` also its text
// (message line 90 + status).
void ShowPresenceStatus(std::uint8_t status, bool withCaption);

// Enables the send button of every open send-message window (after a login).
void EnableChatWindows();

// A call started / ended: the call-state frame ('B' / 'I'), only while logged in.
void ReportBusy();
void ReportIdle();

// Sends one frame in one write. Only while logged in, except the login and registration
// frames, which go out on any open connection. A failed send closes the socket (the closed
// handler follows). Returns whether the whole frame was handed to the connection.
bool SendFrame(std::uint8_t code, const QByteArray& body);

// The main window's caption and status panel show the own number; the tray hint follows.
void ShowAccountNumber(const QString& number);

// The server host when the login record names none.
inline constexpr char kDefaultServerHost[] = "127.0.0.1";
QString ServerHostOf(const QString& stored);

// The 42-byte body of the login frame. `deviceFlags`: 0x02 audio input, 0x04 video capture;
// `localAddress` in network byte order as the socket reports it.
QByteArray LoginFrameBody(std::uint8_t deviceFlags, std::uint8_t status, std::uint32_t localAddress,
                          int major, int minor, std::int32_t user, const QByteArray& digest,
                          std::uint8_t infoStamp, std::uint8_t friendStamp, std::uint8_t blackStamp,
                          double sysMsgStamp);

// The request that asks an HTTP proxy for a tunnel to the server; with a user, a Basic
// authorisation of user and password in the ANSI code page.
QByteArray HttpConnectRequest(const QString& serverHost, quint16 port, const QString& user,
                              const QString& password);

// Milliseconds of a monotonic clock for the connect phases' time limits; tests set their own.
void SetConnectionClock(std::function<qint64()> now);

// The main window shown and raised, unless the registration wizard or the login dialog is
// open (TTntForm1::ShowMainWindow).
void ShowMainWindow();
// The login is complete: the contact groups are built from the tables, the main window
// shows, and the login dialog's two options go into the account's row.
void LoadContactLists();

qint64 ConnectionNow();
