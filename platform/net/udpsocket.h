#pragma once
// The client's UDP socket: registration datagrams to the server, hole-punching probes and
// their answers.
//
// * Bound to 0.0.0.0 at a port the caller chooses (0 = any), without SO_REUSEADDR or any other
//   address sharing: a port another socket holds fails to bind, so the caller can tell and
//   choose another, and two sockets never split the datagrams of one port.
// * close() frees the port at once; the next bind of that port (here or in the peer session)
//   succeeds.
// * sendTo() may be called from any thread (the port search sends from a worker): it uses the
//   native descriptor under a mutex with plain sendto(2), and every datagram names its own
//   destination, so concurrent senders never change each other's target.
// * Received datagrams are reported on the owner's thread with the sender's address and port.
//
// Everything but sendTo() belongs to the owner's thread.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <mutex>

#include "platform/net/ipv4.h"

class QSocketNotifier;

namespace net {

class UdpSocket : public QObject {
  Q_OBJECT
 public:
  explicit UdpSocket(QObject* parent = nullptr);
  ~UdpSocket() override;

  // Binds to 0.0.0.0:`port` (0 = a port the system picks). On success a socket bound before is
  // closed and replaced; on failure (the port is taken, no permission) the socket stays as it
  // was, bound or not, and lastError()/errorString() say why. Binding the port the socket
  // already holds succeeds and changes nothing.
  bool bind(quint16 port = 0);
  // Closes the socket; its port is free when this returns.
  void close();
  bool isBound() const { return fd_ >= 0; }
  // The bound port as the system reports it (getsockname), 0 when not bound.
  quint16 localPort() const;

  // Buffer sizes; they also apply to later binds. The sizes read back are the kernel's
  // (Linux doubles the number it is given, and caps it at its configured maximum).
  bool setReceiveBufferSize(int bytes);
  bool setSendBufferSize(int bytes);
  int receiveBufferSize() const;
  int sendBufferSize() const;

  // Sends one datagram to an IPv4 address; safe from any thread. False when not bound, the
  // address is null or the system refused the datagram (a full send buffer is waited for
  // briefly, then the datagram is dropped).
  bool sendTo(const Ipv4Address& address, quint16 port, const QByteArray& bytes);
  bool sendTo(const Ipv4Address& address, quint16 port, const char* data, qsizetype size);

  int lastError() const { return lastError_; }  // errno of the last failed bind
  QString errorString() const;

  // The largest datagram read; longer ones are cut to this size.
  static constexpr int kMaxDatagram = 65536;

 signals:
  void datagramReceived(const QByteArray& data, const Ipv4Address& sender, quint16 senderPort);

 private:
  void readPending();
  bool applyBufferSizes(int fd) const;

  mutable std::mutex mutex_;  // guards fd_ against close or re-bind during a worker's send
  int fd_ = -1;
  QSocketNotifier* notifier_ = nullptr;
  int receiveBuffer_ = 0;  // 0 = the system's default
  int sendBuffer_ = 0;
  int lastError_ = 0;
};

}  // namespace net
