/*
 * Wraps one client socket: incoming bytes are collected in a FrameCutter, and each whole frame is
 * logged as hex up to a fixed count and then passed to the handler. Outgoing frames are built by
 * buildFrame. closing_ stops both sending and handling, and gone is emitted only once, when the
 * socket reports the disconnect.
 */
#include "standin/clientconnection.h"

#include <QTextStream>

#include "platform/util/bytes.h"
#include "standin/trace.h"
#include "standin/wire.h"

namespace standin {

namespace {
// The log is for tests and debugging; a client that floods us must not exhaust memory.
constexpr qsizetype kMaxLogEntries = 20000;
}  // namespace

ClientConnection::ClientConnection(QTcpSocket* socket, int id, QObject* parent)
    : QObject(parent), socket_(socket), id_(id) {
  socket_->setParent(this);
  connect(socket_, &QTcpSocket::readyRead, this, &ClientConnection::onReadyRead);
  connect(socket_, &QTcpSocket::disconnected, this, [this] {
    closing_ = true;
    if (!goneSent_) {
      goneSent_ = true;
      emit gone(this);
    }
  });
}

QHostAddress ClientConnection::peerAddress() const {
  return socket_->peerAddress();
}

bool ClientConnection::send(std::uint8_t code, const QByteArray& body) {
  if (closing_) return false;
  const QByteArray frame = buildFrame(code, body);
  // An empty frame from buildFrame means the body is too large; it is traced and nothing is
  // written.
  if (frame.isEmpty()) {
    trace(QString("conn %1: frame %2 of %3 bytes does not fit, not sent")
              .arg(id_)
              .arg(code)
              .arg(body.size()));
    return false;
  }
  socket_->write(frame);
  return true;
}

void ClientConnection::sendRaw(const QByteArray& bytes) {
  if (!closing_) socket_->write(bytes);
}

// Only asks the socket to disconnect; gone follows later from the disconnected signal.
void ClientConnection::close() {
  if (closing_) return;
  closing_ = true;
  socket_->disconnectFromHost();
}

void ClientConnection::closeBad(const QString& reason) {
  trace(QString("conn %1 (user %2): %3; closing").arg(id_).arg(info_.number).arg(reason));
  close();
}

void ClientConnection::onReadyRead() {
  // Drain everything now: Qt does not signal again for bytes left unread.
  while (socket_->bytesAvailable() > 0) cutter_.append(socket_->readAll());
  Frame f;
  // Checked on each pass, so when a handler closes the connection, the frames still buffered are
  // not handled.
  while (!closing_) {
    const FrameCutter::Result r = cutter_.next(&f);
    if (r == FrameCutter::Result::NeedMore) break;
    if (r == FrameCutter::Result::TooLong) {
      closeBad("declared body length above the largest frame");
      break;
    }
    // The logged hex is the frame rebuilt from its code and body, not the raw bytes as they
    // arrived.
    if (log_.size() < kMaxLogEntries)
      log_.append(QString::fromLatin1(toHexText(buildFrame(f.code, f.body))));
    if (handler_) handler_(*this, f);
  }
}

}  // namespace standin
