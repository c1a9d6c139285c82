#pragma once
// The client's TCP connection to the server, directly or through a SOCKS5 proxy.
//
// What the session logic relies on, and what QTcpSocket alone does not give:
//
// * Exactly one closed() for every connection attempt or session once connectTo() has
//   returned true: for a refused or failed connect, a connect time-out, a proxy failure, the
//   peer's close, a network error, a failed send, and also for close() or abort() while the
//   socket is still connecting (QTcpSocket reports nothing then). Never twice, and never after
//   the object is destroyed (destruction ends a session silently).
// * When closed() comes:
//     - close() and abort() emit it before they return (the handler runs inside the call);
//     - everything else emits it from the event loop, never from inside connectTo() or
//       send(). A failed send returns false, the socket is closed already (state() is
//       Closed) and closed(kSendFailed) follows from the event loop.
//     - A closed() still to come is delivered at the latest when close(), abort() or the
//       next connectTo() is called, so the events of two sessions never cross.
// * The data event drains: the dataAvailable() handler reads with read() or readAll() until
//   bytesAvailable() is 0. Data left behind is announced again from the event loop only when
//   the handler consumed something (so a handler that cannot take more does not spin).
//   While a handler runs, also inside a nested event loop it opens, no further
//   dataAvailable() is emitted; what arrives meanwhile is announced after it returns.
//   Bytes that arrived just before the peer closed are announced before closed(): when the
//   peer ends the session, one last dataAvailable() comes before closed(), with
//   deliveringLastBytes() true, also when no byte is left (a handler that read bytes earlier
//   and left them for a later turn finishes them then).
// * A bounded connect: a connect (including the SOCKS5 negotiation) that has not finished
//   after connectTimeout() milliseconds ends with closed(kConnectTimedOut).
//
// The connection itself is Qt's socket, which tolbi loads with the network module at its first
// connectTo() (platform/net/netmodule.h); without the module that attempt ends with
// closed(kNetworkError) from the event loop, and errorString() says why.
//
// SOCKS5 uses Qt's own client (RFC 1928). With a proxy user set it offers only user name and
// password authentication (RFC 1929), without one only "no authentication". An HTTP proxy is
// not handled here: the caller connects to the proxy directly and speaks CONNECT itself.
//
// How the session logic uses it:
//   setDirect() or setSocks5Proxy(host, port, user, password), then connectTo(address, port);
//     false means the connection could not be started;
//   connected()      the session may start (through an HTTP proxy: send CONNECT now);
//   dataAvailable()  the frame reader: read until bytesAvailable() is 0;
//   closed(reason)   the one end of this attempt or session (reason for trace lines only);
//   isConnecting() / isConnected() for polling a connect in progress.
//
// Main thread only (the thread that owns the object).
#include <QByteArray>
#include <QObject>
#include <QString>

#include "platform/net/ipv4.h"
#include "platform/net/netmodule.h"

class QTimer;

namespace net {

// Why a session ended; the argument of ServerSocket::closed.
enum CloseReason : int {
  kClosedNormally = 0,   // closed or aborted by this side, or the peer closed in order
  kConnectRefused = 1,   // nothing listens at the address (also when the proxy says so)
  kConnectTimedOut = 2,  // the connect did not finish within the connect time-out
  kProxyFailed = 3,      // the SOCKS5 proxy could not be reached, refused us or failed
  kNetworkError = 4,     // reset, unreachable or any other socket error
  kSendFailed = 5,       // a send could not hand over all of its bytes
  kHostNotFound = 6,     // a host name given to connectTo() has no address
};

class ServerSocket : public QObject, private TcpStreamEvents {
  Q_OBJECT
 public:
  enum class State { Closed, Connecting, Connected };
  static constexpr int kDefaultConnectTimeoutMs = 20000;

  explicit ServerSocket(QObject* parent = nullptr);
  ~ServerSocket() override;

  // How the next connectTo() goes out; a running session keeps what it started with.
  void setDirect();
  void setSocks5Proxy(const QString& host, quint16 port, const QString& user = QString(),
                      const QString& password = QString());
  bool usesSocks5() const { return socks_; }

  // A value of 0 or less restores the default.
  void setConnectTimeout(int milliseconds);
  int connectTimeout() const { return connectTimeoutMs_; }

  // Starts connecting to `host` at `port`. The host is a dotted IPv4 address (isDottedIPv4)
  // or a host name (isHostName), which Qt resolves to IPv4 off the main thread, within the
  // connect time-out (through SOCKS5 the proxy resolves it). Returns false, and does nothing
  // else, when the host is neither, the port is 0 or the socket is not Closed. Once it
  // returned true, connected() or closed() follows.
  bool connectTo(const QString& host, quint16 port);

  // Ends the session or the attempt. close() lets bytes already sent reach the peer (in the
  // background, bounded), abort() drops them. Both emit closed(kClosedNormally) before they
  // return when a session or attempt was open; on a Closed socket they do nothing.
  void close();
  void abort();

  // Sends all of `bytes` now. True when all of them were handed to the connection; false when
  // not connected (nothing else happens) or when the send failed, which closes the socket
  // (closed(kSendFailed) follows from the event loop).
  bool send(const QByteArray& bytes);
  bool send(const char* data, qsizetype size);

  qint64 bytesAvailable() const;
  qint64 read(char* data, qint64 maxSize);
  QByteArray read(qint64 maxSize);
  QByteArray readAll();

  State state() const { return state_; }
  bool isConnected() const { return state_ == State::Connected; }
  // True while the data announced is the last before the socket closes: what the handler
  // leaves unread now is lost.
  bool deliveringLastBytes() const { return lastBytes_; }
  bool isConnecting() const { return state_ == State::Connecting; }

  // The own IPv4 address of the connection (getsockname of the connection this machine
  // holds; through a proxy that is the connection to the proxy). Null when not connected.
  Ipv4Address localAddress() const;
  // The address and port connected to (the server, also through a proxy). For a host name
  // the address is known once connected.
  Ipv4Address peerAddress() const { return peer_; }
  quint16 peerPort() const { return peerPort_; }
  // A readable text of the last error, for trace lines.
  QString errorString() const { return errorString_; }

 signals:
  void connected();
  void dataAvailable();
  void closed(int error);

 private:
  // The stream's events.
  void StreamConnected() override;
  void StreamReadable() override;
  void StreamDisconnected() override;
  void StreamFailed() override;
  void onConnectTimeout();
  // Emits dataAvailable() when bytes wait (or, for the last announcement before the end,
  // `evenWhenEmpty`), unless a handler runs.
  void announceData(bool evenWhenEmpty = false);
  void scheduleReannounce();
  void end(int reason, bool announceRest);
  void endByOwner(bool graceful);
  void deliverPendingClose();
  void releaseSocket(bool graceful);
  int reasonFor(TcpError socketError) const;

  TcpStream* socket_ = nullptr;  // the current attempt's stream; a fresh one per attempt
  QTimer* connectTimer_ = nullptr;
  State state_ = State::Closed;
  int connectTimeoutMs_ = kDefaultConnectTimeoutMs;
  bool socks_ = false;
  QString proxyHost_, proxyUser_, proxyPassword_;
  quint16 proxyPort_ = 0;
  Ipv4Address peer_;
  quint16 peerPort_ = 0;
  QString errorString_;

  int callDepth_ = 0;  // inside connectTo()/send(): closed() is deferred
  bool sending_ = false;
  bool closePending_ = false;  // a closed() is still to be delivered
  int pendingReason_ = kClosedNormally;
  quint64 pendingSerial_ = 0;  // which deferred delivery is the live one
  bool inDataHandler_ = false;
  bool lastBytes_ = false;
  bool reannouncePending_ = false;
  qint64 consumedInHandler_ = 0;
};

}  // namespace net
