/*
 * Runs the text commands of the control channel. listen clears any earlier local server of that
 * name and limits access to the user running the server; each accepted socket is read line by
 * line, each non-empty line goes through execute, and the output lines are written back joined by
 * newlines and flushed. execute splits a line at its first space into a command and an argument,
 * and also splits the argument into space-separated words. Sockets delete themselves when they
 * disconnect.
 */
#include "standin/controlchannel.h"

#include <QHostAddress>
#include <QLocalSocket>

#include "platform/util/bytes.h"
#include "platform/util/zlib.h"
#include "standin/server.h"
#include "standin/wire.h"

namespace standin {

namespace {
// Accepts only a non-zero integer, so "0" and non-numeric text are both usage errors and 0 never
// reaches the server calls.
bool toNumber(const QString& s, std::int32_t* n) {
  bool ok = false;
  *n = s.toInt(&ok);
  return ok && *n != 0;
}

// A single line, so error replies carry no "OK".
QStringList err(const QString& why) {
  return {"ERR " + why};
}
}  // namespace

// Every line break becomes one CR: "a\r\nb\nc" turns into "a\rb\rc". U+FFFC is removed and the
// text is cut to 590 UTF-16 units before the header bytes are put in front.
QByteArray broadcastBody(const QString& text) {
  QString t = text;
  t.replace("\r\n", "\r").replace('\n', '\r').remove(QChar(0xFFFC));
  util::ByteWriter w;
  w.bytes("Tahoma").u8(0).u8(9).u8(0).utf16z(util::cutUtf16(t, 590));
  return w.take();
}

ControlChannel::ControlChannel(StandinServer& server, QObject* parent)
    : QObject(parent), server_(server) {
  connect(&local_, &QLocalServer::newConnection, this, &ControlChannel::onNewConnection);
}

bool ControlChannel::listen(const QString& name, QString* error) {
  // Without this, a name left behind by an earlier server can make listen fail.
  QLocalServer::removeServer(name);
  local_.setSocketOptions(QLocalServer::UserAccessOption);
  if (!local_.listen(name)) {
    *error = QString("control channel %1: %2").arg(name, local_.errorString());
    return false;
  }
  return true;
}

void ControlChannel::onNewConnection() {
  // Drains every pending connection, since one signal may stand for several.
  while (QLocalSocket* s = local_.nextPendingConnection()) {
    connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
    connect(s, &QLocalSocket::readyRead, this, [this, s] {
      // Only whole lines are taken; a partial line stays buffered until the next readyRead
      // completes it.
      while (s->canReadLine()) {
        const QString line = QString::fromUtf8(s->readLine()).trimmed();
        if (line.isEmpty()) continue;
        const QStringList out = execute(line);
        s->write((out.join('\n') + '\n').toUtf8());
        s->flush();
      }
    });
  }
}

QStringList ControlChannel::execute(const QString& line) {
  const qsizetype sp = line.indexOf(' ');
  const QString cmd = sp < 0 ? line : line.left(sp);
  const QString arg = sp < 0 ? QString() : line.mid(sp + 1).trimmed();
  // args is used for numeric arguments, while arg keeps the rest of the line intact for broadcast
  // text.
  const QStringList args = arg.split(' ', Qt::SkipEmptyParts);
  std::int32_t n = 0;

  if (cmd == "ports")
    return {QString("tcp %1 udp %2").arg(server_.tcpPort()).arg(server_.udpPort()), "OK"};
  if (cmd == "online") {
    QStringList out;
    for (const ClientConnection* c : server_.onlineSessions())
      out.append(QString("%1 presence=%2 busy=%3")
                     .arg(c->info().number)
                     .arg(c->info().presence)
                     .arg(c->info().busy ? 1 : 0));
    return out << "OK";
  }
  if (cmd == "inject") {
    QByteArray bytes;
    // The hex must be a single word with no spaces.
    if (args.size() != 2 || !toNumber(args[0], &n) || !fromHexText(args[1].toLatin1(), &bytes))
      return err("usage: inject <number> <hex>");
    return server_.inject(n, bytes) ? QStringList{"OK"} : err("user not online");
  }
  if (cmd == "broadcast") {
    if (arg.isEmpty()) return err("usage: broadcast <text>");
    // Plain text is compressed here; broadcast-hex queues its stream as given.
    server_.queueBroadcast(util::zCompress(broadcastBody(arg)));
    return {"OK"};
  }
  if (cmd == "broadcast-hex") {
    QByteArray stream;
    if (!fromHexText(arg.toLatin1(), &stream) || stream.isEmpty())
      return err("usage: broadcast-hex <hex>");
    server_.queueBroadcast(stream);
    return {"OK"};
  }
  if (cmd == "drop") {
    if (args.size() != 1 || !toNumber(args[0], &n)) return err("usage: drop <number>");
    return server_.drop(n) ? QStringList{"OK"} : err("user not online");
  }
  if (cmd == "keepalive") {
    if (arg != "on" && arg != "off") return err("usage: keepalive on|off");
    server_.setAnsweringKeepAlives(arg == "on");
    return {"OK"};
  }
  if (cmd == "log") {
    if (!args.isEmpty() && !toNumber(args[0], &n)) return err("usage: log [<number>]");
    // With no number n stays 0.
    return server_.frameLog(n) << "OK";
  }
  if (cmd == "clear-log") {
    server_.clearFrameLog();
    return {"OK"};
  }
  if (cmd == "udp") {
    if (args.size() != 1 || !toNumber(args[0], &n)) return err("usage: udp <number>");
    const ClientConnection* c = server_.online(n);
    const UdpMapping m = server_.udp().mapping(n);
    // Both an online session and a UDP mapping that has been seen are required.
    if (!c || !m.seen) return err("no registration of that user");
    return {QString("public=%1:%2 private-port=%3 token=%4 short=%5 long=%6")
                .arg(QHostAddress(m.publicIp).toString())
                .arg(m.publicPort)
                .arg(m.privatePort)
                .arg(QString::fromLatin1(toHexText(c->info().token)))
                .arg(m.shortForms)
                .arg(m.longForms),
            "OK"};
  }
  if (cmd == "save") {
    QString error;
    return server_.saveNow(&error) ? QStringList{"OK"} : err(error);
  }
  if (cmd == "quit") {
    // main connects this signal queued, so the "OK" is written before the event loop ends.
    emit quitRequested();
    return {"OK"};
  }
  return err("unknown command " + cmd);
}

}  // namespace standin
