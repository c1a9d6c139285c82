#include "callstestutil.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include "client/calls/peerhandover.h"
#include "client/calls/peersession.h"

namespace callstest {

bool PumpUntil(const std::function<bool()>& done) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > kWaitMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
  return true;
}

int PostSink::Count(unsigned msg) const {
  return static_cast<int>(std::count(messages.begin(), messages.end(), msg));
}

bool PostSink::event(QEvent* e) {
  if (!win::AppMessage::isAppMessage(e)) return QObject::event(e);
  auto* m = static_cast<win::AppMessage*>(e);
  messages.push_back(m->msg());
  if (handOver_) {
    HandlePeerMessage(*m);
  } else if (auto* post = dynamic_cast<PeerPost*>(m)) {
    if (auto p = post->takePacket())
      packets.push_back(QByteArray(p->data, static_cast<int>(p->size)));
  }
  return true;
}

ChildProcess::ChildProcess(const char* program, const std::vector<std::string>& args) {
  int toChild[2], fromChild[2];
  if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0) return;
  std::vector<char*> argv{const_cast<char*>(program)};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(toChild[0], STDIN_FILENO);
    ::dup2(fromChild[1], STDOUT_FILENO);
    ::execv(program, argv.data());
    ::_exit(127);
  }
  ::close(toChild[0]);
  ::close(fromChild[1]);
  in_ = toChild[1];
  out_ = fromChild[0];
}

ChildProcess::~ChildProcess() {
  CloseInput();
  if (!Wait(5000)) {
    Kill();
    Wait(5000);
  }
  if (out_ >= 0) ::close(out_);
}

std::string ChildProcess::ReadLine(int ms) {
  QElapsedTimer t;
  t.start();
  while (out_ >= 0 && t.elapsed() < ms) {
    const auto nl = pending_.find('\n');
    if (nl != std::string::npos) {
      std::string line = pending_.substr(0, nl);
      pending_.erase(0, nl + 1);
      return line;
    }
    pollfd p{out_, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    char buf[256];
    const ssize_t n = ::read(out_, buf, sizeof buf);
    if (n <= 0) break;
    pending_.append(buf, static_cast<std::size_t>(n));
  }
  return {};
}

void ChildProcess::CloseInput() {
  if (in_ >= 0) ::close(in_);
  in_ = -1;
}

void ChildProcess::Kill() {
  if (pid_ > 0) ::kill(pid_, SIGKILL);
}

bool ChildProcess::Wait(int ms) {
  for (int waited = 0; pid_ > 0 && waited <= ms; waited += 10) {
    if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      return true;
    }
    QThread::msleep(10);
  }
  return pid_ <= 0;
}

QByteArray TestSecret() {
  return PeerCallSecret(*PunchToken::parse("\x01\x02\x03\x04", 4),
                        *PunchToken::parse("\x09\x08\x07\x06", 4));
}

PeerChannelSetup ClientSetup(QObject* target) {
  PeerChannelSetup s;
  s.ownName = QStringLiteral("10001");
  s.expectedPeer = QStringLiteral("10002");
  s.secret = TestSecret();
  s.target = target;
  return s;
}

OtherParty::OtherParty(const QString& own, const QString& expects, const QByteArray& secret) {
  PeerChannelSetup s;
  s.ownName = own;
  s.expectedPeer = expects;
  s.secret = secret;
  s.target = &sink;
  s.connectTimeoutMs = 2000;
  s.peerTimeoutMs = 1500;
  channel = std::make_shared<PeerChannel>(1000000, s);
}

bool OtherParty::Dial(std::uint16_t port) {
  if (channel->Session().FindHost(QStringLiteral("127.0.0.1"), port, 0, 50, 50, nullptr) < 0)
    return false;
  if (!PumpUntil([&] { return channel->HasHostAnswer(); })) return false;
  if (channel->Session().Connect(*channel->KeptAnswer()) < 0) return false;
  if (!channel->WaitConnectComplete(kWaitMs)) return false;
  return channel->ConnectResult() == peer::kOk;
}

void OtherParty::Send(const QByteArray& packet, peer::Priority priority) {
  channel->Session().SendTo(channel->RemotePlayerId(), packet.constData(),
                            static_cast<std::size_t>(packet.size()), priority);
}

}  // namespace callstest
