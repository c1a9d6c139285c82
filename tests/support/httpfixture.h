#pragma once
// A small web server of the test's own on 127.0.0.1 (a port the system picks): each path
// answers with a status and a body, or stalls after part of its body, so that a download can
// be seen under way. It keeps the request headers it was sent.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

class HttpFixture {
 public:
  struct Answer {
    int status = 200;
    QByteArray body;
    // Sends the headers (with the full length) and this many bytes of the body, then nothing.
    qsizetype stallAfter = -1;
  };

  HttpFixture() {
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
      while (QTcpSocket* s = server_.nextPendingConnection()) {
        sockets_.append(s);
        QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { Read(s); });
        QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
      }
    });
  }
  ~HttpFixture() {
    for (const QPointer<QTcpSocket>& s : sockets_)
      if (s) s->abort();
  }

  quint16 port() const { return server_.serverPort(); }
  QByteArray base() const { return "http://127.0.0.1:" + QByteArray::number(port()); }
  void set(const QByteArray& path, Answer answer) { answers_[path] = std::move(answer); }
  void set(const QByteArray& path, int status, const QByteArray& body) {
    set(path, Answer{status, body, -1});
  }
  // The request heads received, oldest first.
  const QList<QByteArray>& requests() const { return requests_; }
  int requestsFor(const QByteArray& path) const {
    int n = 0;
    for (const QByteArray& r : requests_)
      if (r.startsWith("GET " + path + " ")) ++n;
    return n;
  }

 private:
  void Read(QTcpSocket* s) {
    QByteArray& got = pending_[s];
    got += s->readAll();
    const qsizetype end = got.indexOf("\r\n\r\n");
    if (end < 0) return;
    const QByteArray head = got.left(end);
    got.clear();
    requests_.append(head);
    const QList<QByteArray> words = head.split('\n').value(0).trimmed().split(' ');
    const QByteArray path = words.value(1);
    const Answer a = answers_.value(path, Answer{404, "not here", -1});
    QByteArray reply = "HTTP/1.0 " + QByteArray::number(a.status) +
                       (a.status == 200 ? " OK" : " Error") +
                       "\r\nContent-Length: " + QByteArray::number(a.body.size()) +
                       "\r\nContent-Type: application/octet-stream\r\n\r\n";
    if (a.stallAfter >= 0) {
      s->write(reply + a.body.left(a.stallAfter));
      return;
    }
    s->write(reply + a.body);
    s->disconnectFromHost();
  }

  QTcpServer server_;
  QHash<QByteArray, Answer> answers_;
  QHash<QTcpSocket*, QByteArray> pending_;
  QList<QPointer<QTcpSocket>> sockets_;
  QList<QByteArray> requests_;
};
