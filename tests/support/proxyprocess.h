#pragma once
// Real proxy daemons for tests: danted (SOCKS5) and tinyproxy (HTTP CONNECT), each started on
// a free loopback port with a configuration generated into a temporary folder, in a process
// group of its own, and stopped (the whole group) when the object goes away.
//
//   auto proxy = ProxyProcess::start(ProxyProcess::Kind::Danted);
//   if (!proxy) GTEST_SKIP() << ProxyProcess::lastFailure();
//   socket.setSocks5Proxy(proxy->host(), proxy->port());
#include <QString>
#include <QTemporaryDir>
#include <memory>

class QProcess;

class ProxyProcess {
 public:
  enum class Kind { Danted, Tinyproxy };

  struct Options {
    // Where the proxy listens.
    QString listenAddress = QStringLiteral("127.0.0.1");
    // danted: the address it connects out from (any 127.x.y.z works on Linux), so a test can
    // tell the proxy's side of a connection from the client's own.
    QString externalAddress = QStringLiteral("127.0.0.1");
    // tinyproxy: when set, clients must send "Proxy-Authorization: Basic" with these
    // (BasicAuth). danted authenticates users only against system accounts, so this is not
    // offered for it; a test of SOCKS5 user/password uses a server of its own.
    QString user;
    QString password;
  };

  // Whether the program is installed.
  static bool installed(Kind kind);
  // Starts the daemon and waits (bounded) until it accepts connections. Nothing when it
  // cannot run here; lastFailure() then says why (with the daemon's log).
  static std::unique_ptr<ProxyProcess> start(Kind kind, const Options& options);
  static std::unique_ptr<ProxyProcess> start(Kind kind) { return start(kind, Options()); }
  static QString lastFailure();

  ~ProxyProcess();
  ProxyProcess(const ProxyProcess&) = delete;
  ProxyProcess& operator=(const ProxyProcess&) = delete;

  Kind kind() const { return kind_; }
  QString host() const { return host_; }
  quint16 port() const { return port_; }
  bool running() const;
  // The daemon's log file so far (for failure messages).
  QString log() const;

 private:
  ProxyProcess(Kind kind, const Options& options);
  bool launch(quint16 port, QString* why);
  void stop();
  QString writeConfig(quint16 port) const;

  Kind kind_;
  Options options_;
  QTemporaryDir dir_;
  std::unique_ptr<QProcess> process_;
  QString host_;
  quint16 port_ = 0;
  qint64 group_ = 0;
};
