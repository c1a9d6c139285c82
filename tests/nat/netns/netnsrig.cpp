/*
 * Builds and tears down a five-namespace network with the ip and nft programs: a public namespace,
 * two translator namespaces, and a client behind each translator. Every external command goes
 * through Run, which bounds both starting and finishing to ten seconds and returns the error text.
 * Rig::run keeps the first such error and skips every later command, so after a failed step the
 * rest of build does nothing and Ok() reports the failure. Namespaces carry the process id in
 * their names and are recorded in made_ as they are created. Work inside a namespace runs on a
 * short-lived thread that calls setns, so the test's own thread never changes namespace.
 */
#include "netnsrig.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <functional>
#include <thread>

namespace netns {

namespace netnsrig_detail {

constexpr int kCommandMs = 10000;
const QString kPrefix = QStringLiteral("tnat");

QString Program(const QString& name) {
  QString p = QStandardPaths::findExecutable(name);
  // When the name is not on PATH, the usual system directories are searched too, because ip and
  // nft often live in sbin.
  if (p.isEmpty()) p = QStandardPaths::findExecutable(name, {"/usr/sbin", "/sbin", "/usr/bin"});
  return p;
}

// Runs `work` on a thread of its own that has entered namespace `ns`; the calling thread
// stays where it is. False when the namespace cannot be entered.
bool InNamespace(const QString& ns, const std::function<void()>& work) {
  bool entered = false;
  // setns moves only the calling thread, so a fresh thread that is joined at once leaves the
  // caller's namespace alone; entered is read only after the join.
  std::thread t([&] {
    const QByteArray path = QByteArrayLiteral("/run/netns/") + ns.toLocal8Bit();
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    // entered stays false when the file that ip netns add makes under /run/netns cannot be opened.
    if (fd < 0) return;
    entered = ::setns(fd, CLONE_NEWNET) == 0;
    ::close(fd);
    if (entered) work();
  });
  t.join();
  return entered;
}

bool WriteProc(const QString& ns, const char* file, const char* value) {
  bool written = false;
  InNamespace(ns, [&] {
    QFile f(QString::fromLatin1(file));
    // True only when the file opens and at least one byte is written; ip_forward is kept per
    // network namespace, so this changes only `ns`.
    written = f.open(QIODevice::WriteOnly) && f.write(value) > 0;
  });
  return written;
}

// Runs a command to its end within the bound; the error text, or empty.
QString Run(const QStringList& command, const QByteArray& input = {}) {
  QProcess p;
  // An empty path from Program makes the start fail, which is reported as "did not start".
  p.setProgram(Program(command.front()));
  p.setArguments(command.mid(1));
  p.start();
  if (!p.waitForStarted(kCommandMs)) return command.join(' ') + QStringLiteral(": did not start");
  if (!input.isEmpty()) p.write(input);
  // Closing stdin gives nft -f - the end of its input; without it nft would wait until the bound
  // ran out.
  p.closeWriteChannel();
  if (!p.waitForFinished(kCommandMs)) {
    p.kill();
    // After the kill, the process is waited for again so that it has ended before QProcess is
    // destroyed.
    p.waitForFinished(kCommandMs);
    return command.join(' ') + QStringLiteral(": did not end");
  }
  // A crash and a nonzero exit code both count as a failure, and the program's stderr supplies the
  // reason.
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    return command.join(' ') + QStringLiteral(": ") +
           QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
  return {};
}

QStringList Namespaces() {
  QStringList out;
  for (const QString& n : QDir(QStringLiteral("/run/netns")).entryList(QDir::Files)) out << n;
  return out;
}

}  // namespace netnsrig_detail

using namespace netnsrig_detail;

QString WhyNotAvailable() {
  // The checks run from cheapest to dearest; the last two create a throwaway namespace and a table
  // in it, because having the programs does not prove the kernel allows them.
  if (::geteuid() != 0) return QStringLiteral("network namespaces need root");
  if (Program("ip").isEmpty()) return QStringLiteral("the ip program (iproute2) is not installed");
  if (Program("nft").isEmpty())
    return QStringLiteral("the nft program (nftables) is not installed");
  const QString probe = kPrefix + QString::number(::getpid()) + QStringLiteral("-probe");
  if (QString e = Run({"ip", "netns", "add", probe}); !e.isEmpty())
    return QStringLiteral("cannot create a network namespace: ") + e;
  QString why;
  if (QString e = Run({"ip", "netns", "exec", probe, "nft", "add", "table", "ip", "probe"});
      !e.isEmpty())
    why = QStringLiteral("nftables rules cannot be made: ") + e;
  // The probe namespace is deleted whatever nft returned, and any error from the deletion is
  // ignored.
  Run({"ip", "netns", "del", probe});
  return why;
}

void DeleteStaleNamespaces() {
  for (const QString& n : Namespaces()) {
    if (!n.startsWith(kPrefix)) continue;
    bool ok = false;
    // For example, "tnat1234-pub" gives "1234-pub", then "1234" before the first dash, so pid
    // 1234; the namespace is deleted only when /proc/1234 is absent and 1234 is not this process.
    const int pid = n.mid(kPrefix.size()).section('-', 0, 0).toInt(&ok);
    if (ok && pid > 0 && pid != ::getpid() && !QFile::exists(QStringLiteral("/proc/%1").arg(pid)))
      Run({"ip", "netns", "del", n});
  }
}

Rig::Rig(Translation first, Translation second)
    : prefix_(kPrefix + QString::number(::getpid()) + '-') {
  // Stale namespaces are cleared before this rig builds its own, so the rig never deletes any of
  // its own namespaces here.
  DeleteStaleNamespaces();
  build(first, second);
}

Rig::~Rig() {
  // Deletes in the reverse order of creation and ignores failures; veth links disappear with their
  // namespaces.
  for (auto it = made_.crbegin(); it != made_.crend(); ++it) Run({"ip", "netns", "del", *it});
}

QString Rig::name(const char* role) const {
  return prefix_ + QLatin1String(role);
}

bool Rig::run(const QStringList& command, const QByteArray& input) {
  // Once an error is recorded, every later command is skipped, so Error() names the first step
  // that failed.
  if (!error_.isEmpty()) return false;
  error_ = Run(command, input);
  return error_.isEmpty();
}

bool Rig::inNs(const QString& ns, const QStringList& command, const QByteArray& input) {
  return run(QStringList{"ip", "netns", "exec", ns} + command, input);
}

QByteArray Rig::RulesFor(Translation kind, const QString& lanClient) {
  // Inbound datagrams that match no translation and are meant for the translator itself are
  // dropped before the connection tracker keeps them: a kept entry would make the translator
  // pick another public port for the client's own later datagram to that sender.
  QByteArray r =
      "table ip filter {\n"
      "  chain input { type filter hook input priority filter; policy accept;\n"
      "    iifname \"wan\" ct state new drop; }\n"
      "}\n"
      "table ip nat {\n";
  switch (kind) {
    // The dnat in prerouting rewrites the destination before routing, so the datagram is forwarded
    // to the client rather than delivered to the translator, and the input chain's drop of new
    // connections never sees it.
    case Translation::FullCone:
      // One public port per inside port, and anyone may send to it.
      r += "  chain pre { type nat hook prerouting priority dstnat; policy accept;\n"
           "    iifname \"wan\" udp dport 1024-65535 dnat to " +
           lanClient.toLatin1() +
           "; }\n"
           "  chain post { type nat hook postrouting priority srcnat; policy accept;\n"
           "    oifname \"wan\" masquerade; }\n";
      break;
    case Translation::PortRestricted:
      // The kernel's own masquerading: one public port per inside port, answers only from
      // where the inside port sent to.
      r += "  chain post { type nat hook postrouting priority srcnat; policy accept;\n"
           "    oifname \"wan\" masquerade; }\n";
      break;
    case Translation::SymmetricRange:
      // A fresh public port for every destination, from a small range.
      r += "  chain post { type nat hook postrouting priority srcnat; policy accept;\n"
           "    oifname \"wan\" meta l4proto udp masquerade to :" +
           QByteArray::number(kSymmetricFirst) + "-" + QByteArray::number(kSymmetricLast) +
           " random; }\n";
      break;
  }
  r += "}\n";
  return r;
}

void Rig::build(Translation first, Translation second) {
  const QString pub = Public();
  const QString nat[2] = {name("n1"), name("n2")};
  const QString client[2] = {Client(0), Client(1)};
  // A namespace is added to made_ only after ip netns add succeeded, so the destructor deletes
  // only namespaces that exist.
  for (const QString& n : {pub, nat[0], nat[1], client[0], client[1]}) {
    if (!run({"ip", "netns", "add", n})) return;
    made_ << n;
    run({"ip", "-n", n, "link", "set", "lo", "up"});
  }
  const char* pubAddress[2] = {"198.51.100.1/24", "203.0.113.1/24"};
  const char* wanAddress[2] = {"198.51.100.2/24", "203.0.113.2/24"};
  const char* lanAddress[2] = {"10.1.0.1/24", "10.2.0.1/24"};
  const char* clientAddress[2] = {"10.1.0.2/24", "10.2.0.2/24"};
  const Translation kinds[2] = {first, second};
  for (int i = 0; i < 2; ++i) {
    const QString up = QStringLiteral("up%1").arg(i + 1);
    // One command creates a veth pair and places one end in each namespace: wan in the translator
    // and upN in the public namespace.
    run({"ip", "link", "add", "name", "wan", "netns", nat[i], "type", "veth", "peer", "name", up,
         "netns", pub});
    run({"ip", "link", "add", "name", "lan", "netns", nat[i], "type", "veth", "peer", "name", "eth",
         "netns", client[i]});
    run({"ip", "-n", pub, "addr", "add", pubAddress[i], "dev", up});
    run({"ip", "-n", pub, "link", "set", up, "up"});
    run({"ip", "-n", nat[i], "addr", "add", wanAddress[i], "dev", "wan"});
    run({"ip", "-n", nat[i], "addr", "add", lanAddress[i], "dev", "lan"});
    run({"ip", "-n", nat[i], "link", "set", "wan", "up"});
    run({"ip", "-n", nat[i], "link", "set", "lan", "up"});
    // A translator routes through its public peer, for example translator 2 through 203.0.113.1.
    run({"ip", "-n", nat[i], "route", "add", "default", "via",
         QString::fromLatin1(pubAddress[i]).section('/', 0, 0)});
    run({"ip", "-n", client[i], "addr", "add", clientAddress[i], "dev", "eth"});
    run({"ip", "-n", client[i], "link", "set", "eth", "up"});
    run({"ip", "-n", client[i], "route", "add", "default", "via",
         QString::fromLatin1(lanAddress[i]).section('/', 0, 0)});
    // Ok() is tested first so that an earlier error is not overwritten; forwarding lets the
    // client's traffic cross the translator.
    if (Ok() && !WriteProc(nat[i], "/proc/sys/net/ipv4/ip_forward", "1"))
      error_ = QStringLiteral("forwarding cannot be switched on in ") + nat[i];
    // The rules reach nft on stdin; inNs does nothing once an error is recorded.
    inNs(nat[i], {"nft", "-f", "-"}, RulesFor(kinds[i], ClientAddress(i)));
  }
  // The public namespace forwards between up1 and up2, so traffic between the two translators'
  // subnets passes through it.
  if (Ok() && !WriteProc(pub, "/proc/sys/net/ipv4/ip_forward", "1"))
    error_ = QStringLiteral("forwarding cannot be switched on in ") + pub;
}

bool Rig::RunIn(const QString& ns, const std::function<void()>& work) {
  return InNamespace(ns, work);
}

// A socket keeps the namespace it was created in after the helper thread ends, so the returned
// descriptor can be used from the test thread.
int Rig::UdpSocketIn(const QString& ns, std::uint16_t port) {
  int fd = -1;
  InNamespace(ns, [&] {
    // Nonblocking, so the send and receive helpers never block; waits go through poll instead.
    fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    // On a bind failure, and when the namespace cannot be entered, -1 is returned.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      ::close(fd);
      fd = -1;
    }
  });
  return fd;
}

}  // namespace netns
