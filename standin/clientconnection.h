#pragma once
// One client's TCP connection: frames in and out, the log of every frame it sent us, and
// what the server knows of its session while it is logged in.
#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QStringList>
#include <QTcpSocket>
#include <cstdint>
#include <functional>

#include "standin/framecutter.h"

namespace standin {

struct SessionInfo {
  std::int32_t number = 0;       // 0 until a login succeeds
  std::uint8_t presence = 0;     // 0 online, 1 invisible, 2 away
  bool busy = false;             // in a call (FrameCallState 'B')
  std::uint8_t devices = 0;      // bit 1 audio input, bit 2 camera
  std::uint32_t privateIp = 0;   // as the login frame gave it, network byte order
  std::uint16_t videoPort = 0;   // fixed UDP video port, 0 when none
  QByteArray token;              // the PunchToken handed out at login
  bool reachable = false;        // what the server last told the client
  int searchPage = 0;            // page of the last filtered listing
  double broadcastStamp = 0;     // notice time of the last broadcast this client has
  std::int32_t callingPeer = 0;  // the user this client asked for a call, awaiting an answer
};

class ClientConnection : public QObject {
  Q_OBJECT
 public:
  using FrameHandler = std::function<void(ClientConnection&, const Frame&)>;

  ClientConnection(QTcpSocket* socket, int id, QObject* parent = nullptr);

  int id() const { return id_; }
  SessionInfo& info() { return info_; }
  const SessionInfo& info() const { return info_; }
  bool loggedIn() const { return info_.number != 0; }
  bool closing() const { return closing_; }
  QHostAddress peerAddress() const;

  void setFrameHandler(FrameHandler h) { handler_ = std::move(h); }

  // Sends one frame; false when the body does not fit a frame or the connection is closing.
  bool send(std::uint8_t code, const QByteArray& body);
  // Bytes exactly as given (the control channel's injected frames).
  void sendRaw(const QByteArray& bytes);
  // Ends the connection after what was already queued has been written.
  void close();
  // A frame we cannot accept: traced, and the connection closed.
  void closeBad(const QString& reason);

  // Every frame received, oldest first, as hex of header and body.
  const QStringList& frameLog() const { return log_; }
  void clearLog() { log_.clear(); }

 signals:
  void gone(standin::ClientConnection* self);

 private:
  void onReadyRead();

  QTcpSocket* socket_;
  int id_;
  SessionInfo info_;
  FrameCutter cutter_;
  FrameHandler handler_;
  QStringList log_;
  bool closing_ = false;
  bool goneSent_ = false;
};

}  // namespace standin
