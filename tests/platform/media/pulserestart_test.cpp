// A sound server that goes away and comes back while a call's streams are open (a restart of
// the user's sound daemon): the process's connection is made anew, and the streams opened on
// the old one still close, as do its volume controls. The test starts daemons of its own on a
// socket of its own, so it needs a process in which no earlier test connected to another
// server (ctest runs each suite in a process of its own).
#include <gtest/gtest.h>

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/pulsesound.h"
#include "support/pipedchild.h"

namespace pulserestart_test {

using media::PulseSoundSystem;

constexpr auto kDeadline = std::chrono::seconds(15);

// One daemon with one null sink, answering on dir/native: a plain fork and exec (PipedChild),
// through env(1) for the daemon's own folders, so that nothing of the test's environment
// changes but PULSE_SERVER.
class Daemon {
 public:
  explicit Daemon(const QString& dir) {
    const std::string d = QFile::encodeName(dir).toStdString();
    child_ = std::make_unique<PipedChild>(
        QFile::encodeName(QStandardPaths::findExecutable(QStringLiteral("env"))).toStdString(),
        std::vector<std::string>{
            "-u", "PULSE_SERVER", "PULSE_RUNTIME_PATH=" + d + "/run",
            "PULSE_STATE_PATH=" + d + "/state", "PULSE_COOKIE=" + d + "/cookie",
            QFile::encodeName(QStandardPaths::findExecutable(QStringLiteral("pulseaudio")))
                .toStdString(),
            "--daemonize=no", "--system=no", "-n", "--use-pid-file=no", "--exit-idle-time=-1",
            "--disable-shm=yes", "--log-target=file:" + d + "/daemon.log", "-L",
            "module-native-protocol-unix socket=" + d + "/native auth-anonymous=1", "-L",
            "module-null-sink sink_name=restart_sink rate=8000 channels=1 "
            "sink_properties=device.description=restart_sink"});
  }
  ~Daemon() { child_->Kill(); }  // the child's own end then reaps it at once
  bool started() const { return child_->started(); }

 private:
  std::unique_ptr<PipedChild> child_;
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
  ASSERT_TRUE(first->started());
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
  ASSERT_TRUE(second.started());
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
