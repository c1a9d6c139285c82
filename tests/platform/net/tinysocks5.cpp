/*
 * Implements the test SOCKS5 server. Each accepted client gets a heap Session whose stage moves
 * from Greeting, through Login only when a user is set, to Request, Connecting and Relay, or to
 * Done on any refusal. Client bytes collect in the session buffer, and advance() consumes whole
 * messages. When a message is incomplete it returns without change, so the next readyRead resumes
 * at the same stage. Each session overwrites methods_ and login_, so they describe the last
 * client. Sessions are held in live_ and freed with their sockets in the destructor.
 */
#include "tinysocks5.h"

#include <QHostAddress>
#include <QTcpSocket>

// The session deletes its client and upstream sockets. buffer holds client bytes not yet consumed
// by advance().
struct TinySocks5::Session {
  enum Stage { Greeting, Login, Request, Connecting, Relay, Done };
  QTcpSocket* client = nullptr;
  QTcpSocket* upstream = nullptr;
  QByteArray buffer;
  Stage stage = Greeting;
};

TinySocks5::TinySocks5(QObject* parent) : QObject(parent) {
  connect(&server_, &QTcpServer::newConnection, this, &TinySocks5::onNewConnection);
}

TinySocks5::~TinySocks5() {
  for (Session* s : live_) {
    // Disconnecting first keeps signals emitted while the sockets are torn down away from lambdas
    // that use the session being freed.
    if (s->client) s->client->disconnect(this);
    if (s->upstream) s->upstream->disconnect(this);
    delete s->client;
    delete s->upstream;
    delete s;
  }
}

bool TinySocks5::listen() {
  return server_.listen(QHostAddress::LocalHost, 0);
}

void TinySocks5::requireLogin(const QByteArray& user, const QByteArray& password) {
  user_ = user;
  password_ = password;
}

void TinySocks5::onNewConnection() {
  // One newConnection can stand for several queued clients, so all of them are drained.
  while (QTcpSocket* c = server_.nextPendingConnection()) {
    auto* s = new Session;
    s->client = c;
    // Taking the socket from the server's ownership leaves the Session as its only owner.
    c->setParent(nullptr);
    live_.append(s);
    ++sessions_;
    connect(c, &QTcpSocket::readyRead, this, [this, s] {
      s->buffer += s->client->readAll();
      advance(s);
    });
    connect(c, &QTcpSocket::disconnected, this, [this, s] { finish(s); });
  }
}

void TinySocks5::advance(Session* s) {
  QByteArray& b = s->buffer;
  if (s->stage == Session::Greeting) {
    // The greeting needs two bytes plus the method count held in b[1]. For example, 05 01 00 is
    // complete at 3 bytes.
    if (b.size() < 2 || b.size() < 2 + static_cast<unsigned char>(b[1])) return;
    const int n = static_cast<unsigned char>(b[1]);
    methods_ = b.mid(2, n);
    const bool login = !user_.isEmpty();
    const char wanted = login ? '\x02' : '\x00';
    // Only the greeting is removed. Any bytes after it stay for the next stage, which this same
    // call goes on to.
    b.remove(0, 2 + n);
    if (methods_.contains(wanted)) {
      s->client->write(QByteArray("\x05") + wanted);
      s->stage = login ? Session::Login : Session::Request;
    } else {
      s->client->write("\x05\xFF", 2);
      s->stage = Session::Done;
      s->client->disconnectFromHost();
      return;
    }
  }
  if (s->stage == Session::Login) {
    // b[1] is the user length and b[2 + ulen] the password length. A 5-byte user and a 6-byte
    // password make 3 + 5 + 6 = 14 bytes in all.
    if (b.size() < 2) return;
    const int ulen = static_cast<unsigned char>(b[1]);
    if (b.size() < 3 + ulen) return;
    const int plen = static_cast<unsigned char>(b[2 + ulen]);
    if (b.size() < 3 + ulen + plen) return;
    // The bytes are saved before they are checked, so a test can see even a refused login.
    login_ = b.left(3 + ulen + plen);
    const bool ok = b[0] == '\x01' && b.mid(2, ulen) == user_ && b.mid(3 + ulen, plen) == password_;
    b.remove(0, 3 + ulen + plen);
    s->client->write(ok ? QByteArray("\x01\x00", 2) : QByteArray("\x01\x01", 2));
    if (!ok) {
      s->stage = Session::Done;
      s->client->disconnectFromHost();
      return;
    }
    s->stage = Session::Request;
  }
  if (s->stage == Session::Request) {
    // The request is a fixed 10 bytes: 4 header bytes, a 4-byte address and a 2-byte port, both
    // high byte first. Only this exact header is served, and anything else gets a failure reply
    // and a disconnect.
    if (b.size() < 10) return;
    if (b.left(4) != QByteArray("\x05\x01\x00\x01", 4)) {
      s->client->write(QByteArray("\x05\x08\x00\x01\0\0\0\0\0\0", 10));
      s->stage = Session::Done;
      s->client->disconnectFromHost();
      return;
    }
    const auto* a = reinterpret_cast<const unsigned char*>(b.constData() + 4);
    const quint32 ip = quint32(a[0]) << 24 | quint32(a[1]) << 16 | quint32(a[2]) << 8 | a[3];
    const quint16 port = static_cast<quint16>(a[4] << 8 | a[5]);
    b.remove(0, 10);
    s->stage = Session::Connecting;
    s->upstream = new QTcpSocket;
    // Once the upstream connects, the reply carries its local port, high byte first. Calling
    // advance again forwards any client bytes that arrived during Connecting.
    connect(s->upstream, &QTcpSocket::connected, this, [this, s] {
      QByteArray reply("\x05\x00\x00\x01\x7F\x00\x00\x01", 8);
      const quint16 p = s->upstream->localPort();
      reply.append(char(p >> 8)).append(char(p & 0xFF));
      s->client->write(reply);
      s->stage = Session::Relay;
      advance(s);
    });
    connect(s->upstream, &QTcpSocket::errorOccurred, this, [this, s] {
      // Only a failure during Connecting gets a reply. Later errors are left to the disconnect
      // handlers.
      if (s->stage != Session::Connecting) return;
      s->client->write(QByteArray("\x05\x05\x00\x01\0\0\0\0\0\0", 10));
      s->stage = Session::Done;
      s->client->disconnectFromHost();
    });
    connect(s->upstream, &QTcpSocket::readyRead, this, [s] {
      if (s->client) s->client->write(s->upstream->readAll());
    });
    connect(s->upstream, &QTcpSocket::disconnected, this, [s] {
      if (s->stage == Session::Relay) s->client->disconnectFromHost();
    });
    s->upstream->connectToHost(QHostAddress(ip), port);
    // Bytes that arrive before the upstream connects wait in buffer until the connected handler
    // calls advance.
    return;
  }
  if (s->stage == Session::Relay && !b.isEmpty()) {
    s->upstream->write(b);
    b.clear();
  }
}

void TinySocks5::finish(Session* s) {
  // Once the client is gone, the upstream is closed only if relaying had begun. Done makes any
  // later advance do nothing.
  if (s->upstream && s->stage == Session::Relay) s->upstream->disconnectFromHost();
  s->stage = Session::Done;
}
