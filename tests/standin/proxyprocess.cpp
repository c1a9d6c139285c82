/*
 * Starts a proxy daemon whose config file is generated from a template, and stops it again when
 * the object is destroyed. The constructor reads the template once. Then, for up to three
 * attempts, it picks a free loopback port, fills the placeholders, writes the config, launches the
 * program and polls the port until a TCP connection succeeds. Only `ok_` tells whether the proxy
 * is usable; `error_` keeps the last failure message.
 */
#include "proxyprocess.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace {
constexpr int kStartMs = 10000;
}

// Listening on port 0 lets the system pick a port. The server closes on return, so the port is
// only free for now, not reserved. Returns 0 when listening fails.
quint16 freeLoopbackPort() {
  QTcpServer s;
  if (!s.listen(QHostAddress::LocalHost, 0)) return 0;
  return s.serverPort();
}

// Looks only in the listed system folders, so daemons kept in sbin are found even when those
// folders are not on PATH.
QString ProxyProcess::find(const QString& program) {
  return QStandardPaths::findExecutable(program, {"/usr/sbin", "/usr/bin", "/sbin", "/bin"});
}

ProxyProcess::ProxyProcess(const QString& program, const QString& templateName, const QString& dir,
                           QStringList args, QMap<QString, QString> values) {
  QFile in(QString(TOLBRIN_SOURCE_DIR) + "/tests/fixtures/" + templateName);
  if (!in.open(QIODevice::ReadOnly)) {
    error_ = "no template " + templateName;
    return;
  }
  const QString text = QString::fromUtf8(in.readAll());
  // A port taken between the probe and the proxy's bind makes the start fail; one more try
  // with another port covers that.
  for (int attempt = 0; attempt < 3 && !ok_; ++attempt) {
    port_ = freeLoopbackPort();
    // Set anew on every attempt, so each config names the freshly probed port; a caller-supplied
    // PORT value is overwritten.
    values["PORT"] = QString::number(port_);
    QString config = text;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
      config.replace("@" + it.key() + "@", it.value());
    // `remove` drops every ".in" in the name, so "tinyproxy.conf.in" becomes "tinyproxy.conf";
    // every attempt rewrites the same file.
    const QString path = dir + "/" + QString(templateName).remove(".in");
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      error_ = "cannot write " + path;
      return;
    }
    out.write(config.toUtf8());
    out.close();

    // A process from an earlier attempt that started but never accepted connections is killed
    // before its successor starts.
    if (proc_ && proc_->state() != QProcess::NotRunning) {
      proc_->kill();
      proc_->waitForFinished(kStartMs);
    }
    proc_ = std::make_unique<QProcess>();
    proc_->setProcessChannelMode(QProcess::ForwardedChannels);
    QStringList a = args;
    a.replaceInStrings("@CONFIG@", path);
    a.replaceInStrings("@DIR@", dir);
    proc_->start(program, a);
    // A failed start moves on to the next attempt with a new port.
    if (!proc_->waitForStarted(kStartMs)) {
      error_ = program + " did not start";
      continue;
    }
    QElapsedTimer t;
    t.start();
    // Probes every 20 ms for up to kStartMs, and gives up early if the daemon exits.
    while (proc_->state() == QProcess::Running && t.elapsed() < kStartMs) {
      QTcpSocket probe;
      probe.connectToHost(QHostAddress::LocalHost, port_);
      if (probe.waitForConnected(500)) {
        ok_ = true;
        break;
      }
      QThread::msleep(20);
    }
    if (!ok_) error_ = program + " does not accept connections";
  }
}

// Terminate first so the daemon can shut down by itself; kill it only if it is still alive after
// kStartMs.
ProxyProcess::~ProxyProcess() {
  if (!proc_ || proc_->state() != QProcess::Running) return;
  proc_->terminate();
  if (!proc_->waitForFinished(kStartMs)) {
    proc_->kill();
    proc_->waitForFinished(kStartMs);
  }
}
