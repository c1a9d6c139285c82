#pragma once
// A real proxy daemon (tinyproxy, danted) on a free loopback port, with its configuration
// made from a template in tests/fixtures, stopped when the object goes.
#include <QMap>
#include <QProcess>
#include <QString>
#include <memory>

class ProxyProcess {
 public:
  // Path of the program, empty when it is not installed.
  static QString find(const QString& program);

  // Fills @PORT@ and the given placeholders into the template, writes the config into `dir`
  // and starts `program` with `args` (where "@CONFIG@" stands for the config's path).
  // ok() tells whether the proxy accepts connections.
  ProxyProcess(const QString& program, const QString& templateName, const QString& dir,
               QStringList args, QMap<QString, QString> values);
  ~ProxyProcess();

  bool ok() const { return ok_; }
  quint16 port() const { return port_; }
  QString error() const { return error_; }

 private:
  std::unique_ptr<QProcess> proc_;
  quint16 port_ = 0;
  bool ok_ = false;
  QString error_;
};

// A port nobody listens on right now (the proxy binds it a moment later).
quint16 freeLoopbackPort();
