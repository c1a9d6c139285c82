/*
 * Accepts TCP clients, keeps the list of live connections, and passes each frame to the handler
 * registered for its code. Each accepted socket becomes a ClientConnection in connections_. A
 * login binds it in online_ by account number, and onGone removes it from both and keeps its frame
 * log lines. The three handler objects are built in the constructor and register their codes
 * through on(); the session handler also sets the session-end hook. Account changes are saved
 * through a single-shot 200 ms timer, so a burst of changes is written once, while saveNow writes
 * at once.
 */
#include "standin/server.h"

#include <QFile>
#include <QtEndian>

#include "platform/util/bytes.h"
#include "standin/contacthandler.h"
#include "standin/messagehandler.h"
#include "standin/sessionhandler.h"
#include "standin/trace.h"
#include "standin/wire.h"

namespace standin {

StandinServer::StandinServer(ServerOptions options, QObject* parent)
    : QObject(parent), options_(std::move(options)) {
  connect(&tcp_, &QTcpServer::newConnection, this, &StandinServer::onNewConnection);
  connect(&udp_, &UdpRegistry::registered, this, &StandinServer::onUdpRegistered);
  // Each accountsChanged restarts the timer, so the save happens 200 ms after the last change.
  saveTimer_.setSingleShot(true);
  saveTimer_.setInterval(200);
  connect(&saveTimer_, &QTimer::timeout, this, [this] {
    QString error;
    if (!saveNow(&error)) trace(error);
  });
  // Each handler registers its frame codes in its constructor, so handlers_ is filled here.
  sessionHandler_ = std::make_unique<SessionHandler>(*this);
  contactHandler_ = std::make_unique<ContactHandler>(*this);
  messageHandler_ = std::make_unique<MessageHandler>(*this);
}

StandinServer::~StandinServer() {
  // The connections go first, while the server can still take their last signals.
  for (ClientConnection* c : connections_) {
    // Detached first, so that a gone signal while it is deleted cannot reach onGone and change
    // connections_ during this loop.
    c->disconnect(this);
    delete c;
  }
  connections_.clear();
  online_.clear();
  // A save still waiting on the timer is done now, so changes from the last 200 ms are not lost.
  if (saveTimer_.isActive()) {
    QString error;
    if (!saveNow(&error)) trace(error);
  }
}

bool StandinServer::start(QString* error) {
  // A named file that does not yet exist is no error; only a failed load of an existing one stops
  // the start.
  if (!options_.accountsPath.isEmpty() && QFile::exists(options_.accountsPath) &&
      !store_.load(options_.accountsPath, error))
    return false;
  if (!tcp_.listen(options_.listen, options_.port)) {
    *error = QString("TCP port %1: %2").arg(options_.port).arg(tcp_.errorString());
    return false;
  }
  return udp_.start(options_.listen, options_.udpPort, error);
}

void StandinServer::accountsChanged() {
  // Without a file nothing is ever saved, so the timer is not started.
  if (!options_.accountsPath.isEmpty()) saveTimer_.start();
}

bool StandinServer::saveNow(QString* error) {
  // Stopping first keeps a pending timer from saving a second time.
  saveTimer_.stop();
  if (options_.accountsPath.isEmpty()) return true;
  return store_.save(options_.accountsPath, error);
}

void StandinServer::on(std::uint8_t code, Handler h) {
  // A later registration of the same code replaces the earlier one.
  handlers_[code] = std::move(h);
}

ClientConnection* StandinServer::online(std::int32_t number) const {
  auto it = online_.find(number);
  return it == online_.end() ? nullptr : it->second;
}

QList<ClientConnection*> StandinServer::onlineSessions() const {
  QList<ClientConnection*> list;
  for (const auto& [n, c] : online_) list.append(c);
  return list;
}

ClientConnection* StandinServer::bindSession(ClientConnection& c, std::int32_t number) {
  ClientConnection* old = online(number);
  // Binding a connection to the number it already holds returns no old session.
  if (old == &c) old = nullptr;
  if (old) old->info().number = 0;  // the old connection no longer speaks for the account
  c.info().number = number;
  online_[number] = &c;
  return old;
}

bool StandinServer::sendTo(std::int32_t number, std::uint8_t code, const QByteArray& body) {
  ClientConnection* c = online(number);
  return c && c->send(code, body);
}

std::uint8_t StandinServer::contactStatus(std::int32_t number) const {
  const ClientConnection* c = online(number);
  if (!c) return 0;
  // Presence 0 gives 1 (online) and 2 gives 3 (away); 1 (invisible) and any other value give 0.
  switch (c->info().presence) {
    case 0:
      return 1;
    case 2:
      return 3;
    default:
      return 0;
  }
}

void StandinServer::tellWatchers(std::int32_t number, std::uint8_t code) {
  // The body is the four bytes of the number, built once and sent to each watcher.
  util::ByteWriter w(4);
  w.i32(number);
  for (const auto& [n, c] : online_) {
    if (n == number) continue;
    const Account* a = store_.find(n);
    // An online connection whose number has no account is skipped.
    if (a && a->friends.contains(number)) c->send(code, w.data());
  }
}

QByteArray StandinServer::peerAddressBlock(const ClientConnection& c) const {
  const SessionInfo& s = c.info();
  const UdpMapping m = udp_.mapping(s.number);
  std::uint32_t publicIp = m.publicIp;
  // Until the registry has seen a datagram from the user, the TCP peer address is used as the
  // public IP.
  if (!m.seen) publicIp = c.peerAddress().toIPv4Address();
  util::ByteWriter w(26);
  // Layout: number 4, public IP 4 in network order, private IP 4 as the client sent it, 4 zeros,
  // then public, private and video ports 2 each, then the token 4, 26 bytes in all. A token of any
  // other length goes out as four zeros.
  w.i32(s.number)
      .raw32(qToBigEndian(publicIp))
      .raw32(s.privateIp)
      .zeros(4)
      .u16(m.publicPort)
      .u16(m.privatePort)
      .u16(s.videoPort)
      .bytes(s.token.size() == 4 ? s.token : QByteArray(4, '\0'));
  return w.take();
}

void StandinServer::queueBroadcast(const QByteArray& stream) {
  Broadcast b;
  b.noticeTime = toDateTime(QDateTime::currentDateTime());
  // Each broadcast needs a later notice time than the one before: the client reports the
  // last one it has, and that is how we know what it still lacks.
  if (!broadcasts_.isEmpty() && b.noticeTime <= broadcasts_.last().noticeTime)
    b.noticeTime = broadcasts_.last().noticeTime + 1.0 / 86400000.0;
  b.stream = stream;
  broadcasts_.append(b);
}

const Broadcast* StandinServer::broadcastAfter(double stamp) const {
  // broadcasts_ rises in notice time, so the first one later than the stamp is the oldest the
  // client lacks. One is given per call.
  for (const Broadcast& b : broadcasts_)
    if (b.noticeTime > stamp) return &b;
  return nullptr;
}

bool StandinServer::inject(std::int32_t number, const QByteArray& bytes) {
  ClientConnection* c = online(number);
  if (!c) return false;
  // The bytes go out as they are, with no frame code added.
  c->sendRaw(bytes);
  return true;
}

bool StandinServer::drop(std::int32_t number) {
  ClientConnection* c = online(number);
  if (!c) return false;
  trace(QString("conn %1 (user %2): dropped by the control channel").arg(c->id()).arg(number));
  c->close();
  return true;
}

namespace {
QStringList logLines(const ClientConnection& c, std::int32_t number) {
  QStringList lines;
  for (const QString& hex : c.frameLog())
    lines.append(QString("conn=%1 user=%2 %3").arg(c.id()).arg(number).arg(hex));
  return lines;
}
// Lines of ended connections are kept up to this count; lines beyond it are dropped, not rotated.
constexpr qsizetype kMaxEndedLog = 20000;
}  // namespace

QStringList StandinServer::frameLog(std::int32_t number) const {
  QStringList lines;
  // Number 0 selects every user, and ended connections come before live ones.
  for (const auto& [n, line] : endedLog_)
    if (number == 0 || n == number) lines.append(line);
  for (const ClientConnection* c : connections_)
    if (number == 0 || c->info().number == number) lines += logLines(*c, c->info().number);
  return lines;
}

void StandinServer::clearFrameLog() {
  endedLog_.clear();
  for (ClientConnection* c : connections_) c->clearLog();
}

void StandinServer::onNewConnection() {
  // Takes every pending socket, since one newConnection signal may cover several.
  while (QTcpSocket* s = tcp_.nextPendingConnection()) {
    auto* c = new ClientConnection(s, nextConnId_++, this);
    c->setFrameHandler([this](ClientConnection& conn, const Frame& f) { onFrame(conn, f); });
    connect(c, &ClientConnection::gone, this, &StandinServer::onGone);
    connections_.append(c);
    // A socket already closed on accept goes straight to onGone, so it is not left in
    // connections_.
    if (s->state() != QAbstractSocket::ConnectedState) onGone(c);
  }
}

void StandinServer::onFrame(ClientConnection& c, const Frame& f) {
  auto it = handlers_.find(f.code);
  if (it == handlers_.end()) {
    c.closeBad(QString("unknown frame code %1").arg(f.code));
    return;
  }
  // The handler lookup comes first, so an unknown code is reported as unknown even before a login.
  if (!c.loggedIn() && f.code != code::Login && f.code != code::Register) {
    c.closeBad(QString("frame code %1 before a login").arg(f.code));
    return;
  }
  it->second(c, f);
}

void StandinServer::onUdpRegistered(std::int32_t number, bool withPort) {
  ClientConnection* c = online(number);
  if (!c || !withPort) return;
  // Reachable without help: the datagram left with the client's own address and port, so
  // nothing between it and us rewrote them.
  const UdpMapping m = udp_.mapping(number);
  const bool reachable =
      m.publicIp == qFromBigEndian(c->info().privateIp) && m.publicPort == m.privatePort;
  // Only a change is reported to the client: 'N' followed by 1 or 0, on the login code.
  if (reachable == c->info().reachable) return;
  c->info().reachable = reachable;
  c->send(code::Login, QByteArray(1, 'N') + QByteArray(1, reachable ? 1 : 0));
}

void StandinServer::onGone(ClientConnection* c) {
  // A second gone for the same connection is ignored.
  if (!connections_.contains(c)) return;
  const std::int32_t number = c->info().number;
  for (const QString& line : logLines(*c, number))
    if (endedLog_.size() < kMaxEndedLog) endedLog_.append({number, line});
  // Only the connection that still holds the number in online_ ends the session. One replaced by a
  // newer login had its number set to 0 by bindSession and skips this.
  if (number != 0 && online(number) == c) {
    // The hook runs while the connection is still in online_ and keeps its number.
    if (sessionEnd_) sessionEnd_(*c);
    online_.erase(number);
    udp_.forget(number);
  }
  c->info().number = 0;
  connections_.removeAll(c);
  // Deferred, as this usually runs inside a signal of the connection itself.
  c->deleteLater();
}

}  // namespace standin
