#pragma once
// The stand-in server: accepts client connections, cuts their frames, hands each frame to
// the handler of its code, and keeps who is online. The handlers of the frame families live
// in their own classes and reach the rest of the server through the calls below.
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "standin/accountstore.h"
#include "standin/clientconnection.h"
#include "standin/udpregistry.h"

namespace standin {

class SessionHandler;
class ContactHandler;
class MessageHandler;

struct ServerOptions {
  QHostAddress listen = QHostAddress::LocalHost;
  quint16 port = 443;
  quint16 udpPort = 20000;
  QString accountsPath;  // empty: accounts live in memory only
  int minMajor = 1;      // clients older than this version are refused ('V')
  int minMinor = 0;
};

struct Broadcast {
  double noticeTime = 0;  // the client's date-time, local
  QByteArray stream;      // compressed message body
};

class StandinServer : public QObject {
  Q_OBJECT
 public:
  using Handler = std::function<void(ClientConnection&, const Frame&)>;

  StandinServer(ServerOptions options, QObject* parent = nullptr);
  ~StandinServer() override;

  // Loads the accounts (when a file is named) and starts listening.
  bool start(QString* error);
  quint16 tcpPort() const { return tcp_.serverPort(); }
  quint16 udpPort() const { return udp_.port(); }
  const ServerOptions& options() const { return options_; }

  AccountStore& accounts() { return store_; }
  UdpRegistry& udp() { return udp_; }
  // Some account data changed; it is saved soon (when a file is named).
  void accountsChanged();
  bool saveNow(QString* error);

  // Registers the handler of a frame code.
  void on(std::uint8_t code, Handler h);
  template <class H>
  void on(std::uint8_t code, H* owner, void (H::*method)(ClientConnection&, const Frame&)) {
    on(code, [owner, method](ClientConnection& c, const Frame& f) { (owner->*method)(c, f); });
  }

  // Sessions.
  ClientConnection* online(std::int32_t number) const;
  QList<ClientConnection*> onlineSessions() const;
  int onlineCount() const { return static_cast<int>(online_.size()); }
  // Makes `c` the session of `number`; an older session of the number is returned (not
  // closed) so that the caller can tell it first.
  ClientConnection* bindSession(ClientConnection& c, std::int32_t number);
  bool sendTo(std::int32_t number, std::uint8_t code, const QByteArray& body);
  // The presence byte a friend list shows for a user: 1 online, 3 away, 0 offline (an
  // invisible user shows as offline).
  std::uint8_t contactStatus(std::int32_t number) const;
  // Tells every online user who has `number` among the friends: a presence frame with the
  // one number.
  void tellWatchers(std::int32_t number, std::uint8_t code);

  // The 26 bytes that describe the user of `c` to a call partner.
  QByteArray peerAddressBlock(const ClientConnection& c) const;

  // Broadcasts of the server's own account, oldest first.
  void queueBroadcast(const QByteArray& stream);
  const Broadcast* broadcastAfter(double stamp) const;

  // What the control channel may do.
  bool answeringKeepAlives() const { return answerKeepAlives_; }
  void setAnsweringKeepAlives(bool on) { answerKeepAlives_ = on; }
  bool inject(std::int32_t number, const QByteArray& bytes);
  bool drop(std::int32_t number);
  // "conn=<id> user=<n> <hex>" lines of the frames received, of one user or of all (0),
  // ended connections first.
  QStringList frameLog(std::int32_t number) const;
  void clearFrameLog();

  // Session ends: presence fan-out and clean-up are the session handler's.
  void setSessionEndHook(std::function<void(ClientConnection&)> hook) {
    sessionEnd_ = std::move(hook);
  }

 private:
  void onNewConnection();
  void onFrame(ClientConnection& c, const Frame& f);
  void onGone(ClientConnection* c);
  void onUdpRegistered(std::int32_t number, bool withPort);

  ServerOptions options_;
  AccountStore store_;
  QTcpServer tcp_;
  UdpRegistry udp_;
  QTimer saveTimer_;
  std::map<std::uint8_t, Handler> handlers_;
  QList<ClientConnection*> connections_;
  std::map<std::int32_t, ClientConnection*> online_;
  QList<Broadcast> broadcasts_;
  // Log lines of connections that have ended, with the user each spoke for.
  QList<QPair<std::int32_t, QString>> endedLog_;
  std::function<void(ClientConnection&)> sessionEnd_;
  std::unique_ptr<SessionHandler> sessionHandler_;
  std::unique_ptr<ContactHandler> contactHandler_;
  std::unique_ptr<MessageHandler> messageHandler_;
  bool answerKeepAlives_ = true;
  int nextConnId_ = 1;
};

}  // namespace standin
