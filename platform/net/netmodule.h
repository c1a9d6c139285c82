#pragma once
// Qt's network module and the libraries it brings (Kerberos, the resolver and half a dozen
// more) serve a connection to the server and the upgrade's downloads only, and no start-up
// window has either, so the program does not link them: the code that needs that module (the
// TCP stream under ServerSocket, with its SOCKS5 client, and the download) is a module of its
// own (libtolbrinnet.so, beside the program), loaded the first time a connection or a download
// is started. A program that links that code itself (platform_qtnet: the tests, the benchmarks
// and everything else but tolbi) uses it from its start instead.
//
// Without the module (a damaged install) a connection fails as a connect does that cannot get
// through (ServerSocket: closed(kNetworkError) from the event loop), a download does not start,
// and the reason is printed once.
//
// The interfaces below carry no type of Qt's network module: the program is built without it.
#include <QByteArray>
#include <QString>
#include <QUrl>
#include <string>

#include "platform/net/ipv4.h"
#include "platform/util/ondemandlibrary.h"

class QObject;

namespace net {

// Why a TCP stream reported an error (TcpStream::Error()).
enum class TcpError {
  Refused,         // nothing listens at the address
  HostNotFound,    // the host name has no address
  RemoteClosed,    // the peer closed the connection
  TimedOut,        // the socket's own time-out
  Proxy,           // the SOCKS5 proxy could not be reached, refused us or failed
  Other,           // reset, unreachable and everything else
};

// What a stream reports, on the thread that made it, at the moment Qt's socket reports it:
// also from inside a call on the stream (a connect that fails at once, a write that breaks).
class TcpStreamEvents {
 public:
  virtual void StreamConnected() = 0;
  virtual void StreamReadable() = 0;
  virtual void StreamDisconnected() = 0;
  virtual void StreamFailed() = 0;  // Error() and ErrorString() say what

 protected:
  ~TcpStreamEvents() = default;
};

// One attempt's TCP connection, directly or through a SOCKS5 proxy.
class TcpStream {
 public:
  // Destroying a stream aborts it at once; nothing is reported afterwards.
  virtual ~TcpStream() = default;

  virtual void ConnectTo(const Ipv4Address& address, quint16 port) = 0;
  // A host name, resolved to IPv4 (through SOCKS5 the proxy resolves it).
  virtual void ConnectTo(const QString& host, quint16 port) = 0;

  virtual qint64 Write(const char* data, qint64 size) = 0;
  // Hands what was written to the system now.
  virtual void Flush() = 0;
  virtual qint64 BytesAvailable() const = 0;
  virtual qint64 Read(char* data, qint64 maxSize) = 0;
  virtual QByteArray Read(qint64 maxSize) = 0;
  virtual QByteArray ReadAll() = 0;

  virtual TcpError Error() const = 0;
  virtual QString ErrorString() const = 0;
  // The address connected to, as the socket knows it.
  virtual Ipv4Address PeerAddress() const = 0;
  // This machine's own address of the connection it holds (through a proxy, the connection to
  // the proxy); null while not connected.
  virtual Ipv4Address OwnAddress() const = 0;

  // Ends the stream without another event and frees it (it may be the one reporting now, so
  // its socket goes from the event loop). `graceful` lets bytes already written reach the peer,
  // in the background and bounded; otherwise they are dropped.
  virtual void Release(bool graceful) = 0;
};

// How a stream goes out: directly (no proxy at all, not even the system's) or through SOCKS5.
struct TcpRoute {
  bool socks5 = false;
  QString proxyHost;
  quint16 proxyPort = 0;
  QString proxyUser;
  QString proxyPassword;
};

class TcpConnector {
 public:
  // A new stream whose socket is a child of `parent`, reporting to `events`.
  virtual TcpStream* NewStream(TcpStreamEvents& events, const TcpRoute& route, QObject* parent) = 0;

 protected:
  ~TcpConnector() = default;
};

// What a download reports, on the thread that started it (HttpDownload's signals).
class HttpTransferEvents {
 public:
  virtual void TransferProgress(qint64 bytesRead) = 0;
  virtual void TransferDone(qint64 bytes) = 0;
  virtual void TransferError(const QString& reason) = 0;

 protected:
  ~HttpTransferEvents() = default;
};

// A download as HttpDownload describes it (start, abort, running, a size limit or
// HttpDownload::kNoLimit), reporting to its events.
class HttpTransfer {
 public:
  virtual ~HttpTransfer() = default;
  virtual bool Start(const QUrl& url, const QString& targetFile, qint64 sizeLimit) = 0;
  virtual void Abort() = 0;
  virtual bool Running() const = 0;
};

class HttpTransfers {
 public:
  virtual HttpTransfer* NewTransfer(HttpTransferEvents& events) = 0;

 protected:
  ~HttpTransfers() = default;
};

// What the module hands over; both live as long as the process.
struct NetworkServer {
  // The module's one export, with C linkage: const NetworkServer* tolbrinNetworkServer();
  static constexpr char kExport[] = "tolbrinNetworkServer";
  TcpConnector* tcp = nullptr;
  HttpTransfers* http = nullptr;
  bool Complete() const { return tcp && http; }
};

inline constexpr char kNetModuleFile[] = "libtolbrinnet.so";

// The module (a bare file name goes through the program's run path, which names its own folder
// first): Server() loads it and answers null when it or its export is missing, and Error()
// says why.
using NetModule = util::OnDemandModule<NetworkServer>;

// The network code of the process, loading the program's module at the first call unless the
// code is linked in or a module was chosen; null when the module cannot be loaded, and then
// `why` (when given) says why. Main thread.
const NetworkServer* networkServer(QString* why = nullptr);

// Makes `server` the network code of the process, in place of the module: the Qt network code
// calls it when it is linked into the program. Inline, so that the linked code needs nothing
// else of platform_net.
namespace netmodule_detail {
inline const NetworkServer*& Linked() {
  static const NetworkServer* linked = nullptr;
  return linked;
}
}  // namespace netmodule_detail
inline void UseLinkedNetworkServer(const NetworkServer* server) {
  netmodule_detail::Linked() = server && server->Complete() ? server : nullptr;
}

// The module that connections and downloads started from now on use, in place of the linked
// code or the program's module (tests); null goes back to those.
void setNetworkModule(NetModule* module);

}  // namespace net
