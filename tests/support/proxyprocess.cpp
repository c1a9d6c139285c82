/*
 * start() finds the daemon, makes a temporary folder and tries up to three free ports. For each
 * port, launch() writes a configuration into the folder and starts the program in its own process
 * group. It then polls until the port accepts a connection and is held by a socket of that group.
 * A failed attempt is undone with stop(), which signals the whole group, as the destructor also
 * does. The reason for the latest failure sits in one file-wide string shared by all objects.
 */
#include "proxyprocess.h"

#include <sys/types.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <csignal>

#include "childprocess.h"

namespace {

// Cleared on success and overwritten on each failure, so it tells only about the latest start().
QString g_lastFailure;

QString program(ProxyProcess::Kind kind) {
  const QString name = kind == ProxyProcess::Kind::Danted ? "danted" : "tinyproxy";
  const QStringList extra = {"/usr/sbin", "/usr/bin", "/sbin"};
  QString path = QStandardPaths::findExecutable(name);
  // The sbin folders are searched only when PATH has no match.
  if (path.isEmpty()) path = QStandardPaths::findExecutable(name, extra);
  return path;
}

// A port nothing listens on right now (the daemon may still lose a race for it; start()
// then tries another).
quint16 freePort(const QString& address) {
  QTcpServer probe;
  // Returns 0 when the address cannot be bound, and start() then skips that attempt. The probe
  // closes its socket when it leaves scope, which frees the port.
  if (!probe.listen(QHostAddress(address), 0)) return 0;
  return probe.serverPort();
}

// The socket inodes that listen on the TCP port (IPv4), from the kernel's table.
QSet<QByteArray> listeningInodes(quint16 port) {
  QSet<QByteArray> inodes;
  QFile f(QStringLiteral("/proc/net/tcp"));
  if (!f.open(QIODevice::ReadOnly)) return inodes;
  // The table writes ports as four upper-case hex digits after the address, e.g. port 8080 as
  // "1F90" and port 80 as "0050".
  const QByteArray portHex = QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
  for (const QByteArray& line : f.readAll().split('\n')) {
    const QList<QByteArray> c = line.simplified().split(' ');
    // sl local rem st tx:rx tr:when retrnsmt uid timeout inode
    if (c.size() < 10 || !c[1].endsWith(":" + portHex) || c[3] != "0A") continue;
    inodes.insert(c[9]);
  }
  return inodes;
}

// Whether a process of the group holds a socket that listens on the port. Another program
// may have taken the port between the probe and the daemon's start: then the port answers,
// but not from our daemon.
bool groupListens(qint64 group, quint16 port) {
  const QSet<QByteArray> inodes = listeningInodes(port);
  if (inodes.isEmpty()) return false;
  for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    if (pid.isEmpty() || !pid.at(0).isDigit()) continue;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    // pid (comm) state ppid pgrp ...; the command may hold spaces and brackets.
    const QByteArray text = stat.readAll();
    // Skipping past the last ")" and the following space leaves state, ppid and pgrp, so the third
    // word is the process group.
    const QList<QByteArray> after = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (after.size() < 3 || after[2].toLongLong() != group) continue;
    const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
    for (const QString& fd : QDir(fds).entryList(QDir::System | QDir::NoDotAndDotDot)) {
      char target[64] = {};
      const QByteArray path = (fds + '/' + fd).toLocal8Bit();
      const ssize_t n = ::readlink(path.constData(), target, sizeof target - 1);
      // A failed readlink gives an empty name that matches nothing. For "socket:[12345]" the mid()
      // call takes the 12345 between the brackets.
      const QByteArray name(target, n > 0 ? n : 0);  // "socket:[inode]"
      if (name.startsWith("socket:[") && inodes.contains(name.mid(8, name.size() - 9))) return true;
    }
  }
  return false;
}

bool accepts(const QString& address, quint16 port) {
  QTcpSocket s;
  s.connectToHost(QHostAddress(address), port);
  // The socket is aborted at once, so nothing is sent to the proxy, and 200 ms keeps each poll of
  // launch() short.
  const bool ok = s.waitForConnected(200);
  s.abort();
  return ok;
}

}  // namespace

bool ProxyProcess::installed(Kind kind) {
  return !program(kind).isEmpty();
}

QString ProxyProcess::lastFailure() {
  return g_lastFailure;
}

ProxyProcess::ProxyProcess(Kind kind, const Options& options)
    : kind_(kind),
      options_(options),
      dir_(QDir::tempPath() + "/tolbrin-proxy-XXXXXX"),
      host_(options.listenAddress) {}

ProxyProcess::~ProxyProcess() {
  stop();
}

std::unique_ptr<ProxyProcess> ProxyProcess::start(Kind kind, const Options& options) {
  if (!installed(kind)) {
    g_lastFailure = kind == Kind::Danted ? "danted is not installed" : "tinyproxy is not installed";
    return nullptr;
  }
  std::unique_ptr<ProxyProcess> proxy(new ProxyProcess(kind, options));
  if (!proxy->dir_.isValid()) {
    g_lastFailure = "no temporary folder";
    return nullptr;
  }
  QString why;
  // A lost race for the port or a daemon that does not come up costs one attempt; why holds the
  // reason for the last one.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const quint16 port = freePort(options.listenAddress);
    if (port != 0 && proxy->launch(port, &why)) {
      g_lastFailure.clear();
      return proxy;
    }
    // Ends whatever this attempt started, so the next launch() begins with no process.
    proxy->stop();
  }
  g_lastFailure = why;
  return nullptr;
}

QString ProxyProcess::writeConfig(quint16 port) const {
  QString text;
  const QString logFile = dir_.filePath("proxy.log");
  if (kind_ == Kind::Danted) {
    text += "logoutput: " + logFile + "\n";
    text += QString("internal: %1 port = %2\n").arg(options_.listenAddress).arg(port);
    text += "external: " + options_.externalAddress + "\n";
    text += "socksmethod: none\nclientmethod: none\n";
    if (::geteuid() == 0) text += "user.privileged: root\nuser.unprivileged: nobody\n";
    text += "client pass { from: 127.0.0.0/8 to: 0.0.0.0/0 }\n";
    text += "socks pass { from: 127.0.0.0/8 to: 127.0.0.0/8 }\n";
  } else {
    text += QString("Port %1\nListen %2\n").arg(port).arg(options_.listenAddress);
    text += "Timeout 60\nMaxClients 50\nAllow 127.0.0.0/8\n";
    text += "LogFile \"" + logFile + "\"\nLogLevel Info\n";
    text += "PidFile \"" + dir_.filePath("proxy.pid") + "\"\n";
    if (!options_.user.isEmpty()) {
      text += "BasicAuth " + options_.user + " " + options_.password + "\n";
    }
  }
  const QString path = dir_.filePath(kind_ == Kind::Danted ? "danted.conf" : "tinyproxy.conf");
  QFile f(path);
  // An empty path tells launch() that the file could not be written.
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return QString();
  f.write(text.toUtf8());
  return path;
}

bool ProxyProcess::launch(quint16 port, QString* why) {
  const QString config = writeConfig(port);
  if (config.isEmpty()) {
    *why = "cannot write the configuration";
    return false;
  }
  process_ = std::make_unique<QProcess>();
  process_->setProcessChannelMode(QProcess::MergedChannels);
  // A group of its own, so that stopping also ends the daemon's children.
  endWithTest(*process_, true);
  QStringList args;
  if (kind_ == Kind::Danted) {
    args << "-f" << config << "-N"
         << "1"
         << "-p" << dir_.filePath("proxy.pid");
  } else {
    args << "-d"
         << "-c" << config;
  }
  process_->start(program(kind_), args);
  if (!process_->waitForStarted(5000)) {
    *why = "cannot start " + program(kind_) + ": " + process_->errorString();
    return false;
  }
  // In a group of its own the child leads that group, so its pid is the group id that
  // groupListens() and stop() use.
  group_ = process_->processId();
  const QDeadlineTimer deadline(10000);
  while (!deadline.hasExpired()) {
    if (process_->state() != QProcess::Running) break;
    // The port is stored only when both checks pass. A daemon that exits ends the loop at once
    // instead of waiting out the ten seconds.
    if (accepts(options_.listenAddress, port) && groupListens(group_, port)) {
      port_ = port;
      return true;
    }
    QThread::msleep(50);
  }
  *why = QString("%1 did not come up on %2:%3: %4 %5")
             .arg(program(kind_), options_.listenAddress)
             .arg(port)
             .arg(QString::fromLocal8Bit(process_->readAll()), log());
  return false;
}

bool ProxyProcess::running() const {
  return process_ && process_->state() == QProcess::Running;
}

QString ProxyProcess::log() const {
  QFile f(dir_.filePath("proxy.log"));
  return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
}

void ProxyProcess::stop() {
  if (!process_) return;
  // A negative pid sends the signal to every process of the group.
  if (group_ > 0) ::kill(static_cast<pid_t>(-group_), SIGTERM);
  if (!process_->waitForFinished(3000) && group_ > 0) {
    ::kill(static_cast<pid_t>(-group_), SIGKILL);
    process_->waitForFinished(3000);
  }
  // The daemon's helpers may outlive its main process for a moment; the group goes with them.
  if (group_ > 0) ::kill(static_cast<pid_t>(-group_), SIGKILL);
  group_ = 0;
  // Resetting the QProcess leaves running() false and makes a second stop() return at once.
  process_.reset();
}
