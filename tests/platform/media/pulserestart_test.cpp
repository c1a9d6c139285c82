// A sound server that goes away and comes back while a call's streams are open (a restart of
// the user's sound daemon): the process's connection is made anew, and the streams opened on
// the old one still close, as do its volume controls. The test starts daemons of its own on a socket of its own, so it
// needs a process in which no earlier test connected to another server (ctest runs each suite
// in a process of its own).
#include <gtest/gtest.h>

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "platform/media/pulsesound.h"

namespace pulserestart_test {

using media::PulseSoundSystem;

constexpr auto kDeadline = std::chrono::seconds(15);

// One daemon with one null sink, answering on dir/native. It is started with fork and exec
// rather than QProcess: QProcess starts a child that shares the test's memory until it runs the
// program, which the thread checker cannot follow, and it then reports races that are none.
class Daemon {
 public:
  explicit Daemon(const QString& dir) : dir_(dir) {}
  ~Daemon() { Stop(); }

  bool Start() {
    const QByteArray program = QFile::encodeName(QStandardPaths::findExecutable(QStringLiteral("pulseaudio")));
    const QByteArray d = QFile::encodeName(dir_);
    std::vector<QByteArray> args = {
        program, "--daemonize=no", "--system=no", "-n", "--use-pid-file=no",
        "--exit-idle-time=-1", "--disable-shm=yes", "--log-target=file:" + d + "/daemon.log",
        "-L", "module-native-protocol-unix socket=" + d + "/native auth-anonymous=1",
        "-L",
        "module-null-sink sink_name=restart_sink rate=8000 channels=1 "
        "sink_properties=device.description=restart_sink"};
    std::vector<QByteArray> env;
    for (char** e = environ; *e; ++e)
      if (!QByteArray(*e).startsWith("PULSE_")) env.emplace_back(*e);
    env.push_back("PULSE_RUNTIME_PATH=" + d + "/run");
    env.push_back("PULSE_STATE_PATH=" + d + "/state");
    env.push_back("PULSE_COOKIE=" + d + "/cookie");
    std::vector<char*> argv, envp;
    for (QByteArray& a : args) argv.push_back(a.data());
    for (QByteArray& e : env) envp.push_back(e.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // a daemon outlives no test, even one that crashed
      if (::getppid() != parent) ::_exit(127);
      ::execve(argv[0], argv.data(), envp.data());
      ::_exit(127);
    }
    return pid_ > 0;
  }

  void Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  QString dir_;
  pid_t pid_ = -1;
};

// Asks until the process's connection reaches a server with the test's sink: a failed try is
// repeated at most once a second, so this takes a second or two after a restart.
int WaitForSink(PulseSoundSystem& sound) {
  const auto end = std::chrono::steady_clock::now() + kDeadline;
  while (std::chrono::steady_clock::now() < end) {
    const int i = static_cast<int>(sound.Outputs().indexOf(QStringLiteral("restart_sink")));
    if (i >= 0) return i;
    QTest::qWait(50);
  }
  return -1;
}

TEST(PulseServerRestart, StreamsOfTheOldConnectionCloseAndNewOnesOpenOnTheServerThatCameBack) {
  if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty())
    GTEST_SKIP() << "pulseaudio is not installed";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  qputenv("PULSE_SERVER", QStringLiteral("unix:%1/native").arg(dir.path()).toLocal8Bit());

  PulseSoundSystem sound;
  const QByteArray block(1600, '\0');  // 100 ms of silence
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(block.constData());

  auto first = std::make_unique<Daemon>(dir.path());
  ASSERT_TRUE(first->Start());
  const int device = WaitForSink(sound);
  if (device < 0) {
    // A connection made earlier in this process to another server is kept while it lasts.
    GTEST_SKIP() << "the test's own daemon was not reached; run it in a process of its own";
  }
  auto out = sound.NewWaveOut();
  out->SetDevice(device);
  ASSERT_NO_THROW(out->Open());
  EXPECT_TRUE(out->PlayBack(bytes, int(block.size())));
  auto oldMixer = sound.NewMixer();
  ASSERT_TRUE(oldMixer->Select(media::Mixer::Kind::Output, device));

  first.reset();  // the server goes away with the stream open
  Daemon second(dir.path());
  ASSERT_TRUE(second.Start());
  const int again = WaitForSink(sound);
  ASSERT_GE(again, 0) << "the server that came back was not reached";

  // The stream of the old connection still answers, and closes.
  EXPECT_FALSE(out->PlayBack(bytes, int(block.size())));
  out->Close();
  EXPECT_FALSE(out->IsOpen());

  auto fresh = sound.NewWaveOut();
  fresh->SetDevice(again);
  ASSERT_NO_THROW(fresh->Open());
  EXPECT_TRUE(fresh->PlayBack(bytes, int(block.size())));
  fresh->Close();

  // A mixer of the old connection that goes takes its own change listener along, not one of
  // the new connection's.
  auto mixer = sound.NewMixer();
  ASSERT_TRUE(mixer->Select(media::Mixer::Kind::Output, again));
  int changes = 0;
  mixer->SetOnChange([&] { ++changes; });
  oldMixer.reset();
  mixer->SetVolume(30000);
  EXPECT_TRUE(QTest::qWaitFor([&] { return changes > 0; }, 5000));
}

}  // namespace pulserestart_test
