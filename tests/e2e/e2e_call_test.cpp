// A whole video call between two real clients: each picks its sound devices in the device
// wizard, A calls B from the contact bar, B accepts at the incoming-call question, both call
// windows show the other's synthetic camera, what A's microphone hears comes out of B's
// speakers, A stops sending video and B's picture stops, each puts one video full screen, A
// hangs up, and both are back at the contact list with no call window, full-screen window,
// shared-memory object, UDP port or thread of the call left. The pictures are kept
// (e2e-screenshots/) for a person to look at. The sound steps need the sound daemon of
// scripts/with-sound.sh; without it they are left out (and say so).
#include <QDir>
#include <QRegularExpression>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <iostream>

#include "e2efixture.h"
#include "tests/client/audio/speakerrecording.h"
#include "tests/outside/audio/speechsignal.h"

namespace e2e_call_test {

double Luma(QRgb p) {
  return 0.299 * qRed(p) + 0.587 * qGreen(p) + 0.114 * qBlue(p);
}

// The camera's picture carries its frame number in sixteen 8 x 8 blocks along its top edge,
// dark for 0 and bright for 1, over a brightness ramp; the number, or -1 when a block is
// neither or the picture below the blocks is flat (no picture yet, a black panel, a picture
// that is not the pattern). Frame 0 reads as -1 too: it is all dark blocks, as black is.
int PatternNumber(const QImage& shot) {
  if (shot.width() < 160 || shot.height() < 120) return -1;
  const QImage rgb = shot.convertToFormat(QImage::Format_RGB32);
  double darkest = 255, brightest = 0;
  for (int y = rgb.height() / 8; y < rgb.height(); y += 7)
    for (int x = 0; x < rgb.width(); x += 7) {
      const double l = Luma(rgb.pixel(x, y));
      darkest = std::min(darkest, l);
      brightest = std::max(brightest, l);
    }
  if (brightest - darkest < 80) return -1;
  int number = 0;
  for (int bit = 0; bit < 16; ++bit) {
    double sum = 0;
    for (int r = 2; r < 6; ++r)
      for (int c = 2; c < 6; ++c) {
        sum += Luma(rgb.pixel((bit * 8 + c) * rgb.width() / 320, r * rgb.height() / 240));
      }
    const double mean = sum / 16;
    if (mean > 60 && mean < 190) return -1;
    number = (number << 1) | (mean >= 190 ? 1 : 0);
  }
  return number > 0 ? number : -1;
}

// What one client process holds that a call could leave behind.
struct Holdings {
  // Qt's own pool names its threads so. Its idle threads stay until they expire (30 s after
  // their last task): painting a large picture smoothly fills it on several of them, and how
  // many it started depends on how the machine scheduled them, so they are counted apart.
  static constexpr const char* kPooled = "Thread (pooled)";
  QMap<qint64, QString> threads;  // by id, with their names
  int Own() const { return static_cast<int>(threads.size()) - Pooled(); }
  int Pooled() const {
    return static_cast<int>(std::count(threads.begin(), threads.end(), kPooled));
  }
  // The own threads of `this` that `earlier` did not have: "id name, ...".
  std::string NewOwn(const Holdings& earlier) const {
    QStringList added;
    for (auto it = threads.cbegin(); it != threads.cend(); ++it)
      if (it.value() != kPooled && !earlier.threads.contains(it.key()))
        added << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
    return added.join(", ").toStdString();
  }
  QSet<QString> shm;        // its objects in /dev/shm
  QSet<quint64> udpInodes;  // its UDP sockets
};

class E2eCall : public E2eTest {
 protected:
  bool UnderX() const override { return true; }
  void SetUp() override {
    qputenv("TOLBRIN_TEST_CAMERA", "1");
    E2eTest::SetUp();
  }
  void TearDown() override {
    E2eTest::TearDown();
    qunsetenv("TOLBRIN_TEST_CAMERA");
  }

  // The process of a client: the one whose program runs from its folder.
  static qint64 Pid(ClientProcess& c) {
    const QString root = QDir(c.Root()).canonicalPath();
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
      bool number = false;
      const qint64 pid = entry.toLongLong(&number);
      if (!number) continue;
      const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
      if (exe.startsWith(root + '/')) return pid;
    }
    return -1;
  }
  static QSet<quint64> UdpInodes() {
    QSet<quint64> inodes;
    for (const char* table : {"/proc/net/udp", "/proc/net/udp6"}) {
      // Read whole: the file claims a size of 0, so QFile::atEnd() holds as soon as the
      // first read's bytes are used up, and a machine with many sockets has more than that.
      QFile f(QString::fromLatin1(table));
      if (!f.open(QIODevice::ReadOnly)) continue;
      QList<QByteArray> lines = f.readAll().split('\n');
      if (!lines.isEmpty()) lines.removeFirst();
      for (const QByteArray& line : lines) {
        const QList<QByteArray> cols = line.simplified().split(' ');
        if (cols.size() > 9) inodes.insert(cols[9].toULongLong());
      }
    }
    return inodes;
  }
  static Holdings Held(qint64 pid) {
    Holdings h;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString& tid : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
      QFile comm(tasks + '/' + tid + "/comm");
      if (comm.open(QIODevice::ReadOnly))  // not when the thread ended meanwhile
        h.threads.insert(tid.toLongLong(), QString::fromUtf8(comm.readAll()).trimmed());
    }
    const QSet<quint64> udp = UdpInodes();
    const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
    for (const QString& fd : QDir(fds).entryList(QDir::System | QDir::Files)) {
      const QString target = QFile::symLinkTarget(fds + '/' + fd);
      if (target.contains("socket:[")) {
        const quint64 inode = target.section('[', 1).chopped(1).toULongLong();
        if (udp.contains(inode)) h.udpInodes.insert(inode);
      }
    }
    // Its objects are named by its pid as a whole ("922-...", "sem.922-..."): pid 922 is also
    // a part of another process's 19222.
    const QRegularExpression mine(QStringLiteral("(^|[^0-9])%1-").arg(pid));
    for (const QString& name : QDir("/dev/shm").entryList(QDir::Files | QDir::System))
      if (mine.match(name).hasMatch()) h.shm.insert(name);
    return h;
  }
  static bool SoundDaemon() { return !qEnvironmentVariableIsEmpty("PULSE_SERVER"); }
  // Speaks a vowel sweep into the line A's microphone hears while B's speakers are recorded;
  // how much of it the recording holds.
  static speakerrecording::Likeness SpeakAtAHearAtB(const QString& folder) {
    const auto speech = speechsignal::VowelSweep(12000);
    const auto bytes = speechsignal::ToBytes(speech);
    const QStringList raw = {"--rate=8000", "--channels=1", "--format=s16le", "--raw"};
    QDir().mkpath(folder);
    const QString heardFile = folder + "/heard.raw";
    QProcess record;
    record.start("parecord", QStringList{"--device=tolbrin_mic"} + raw + QStringList{heardFile});
    if (!record.waitForStarted()) return {};
    // The recording has begun once its first bytes are in the file.
    const auto recorded = [&heardFile] { return QFileInfo(heardFile).size(); };
    QElapsedTimer t;
    t.start();
    while (recorded() == 0 && t.elapsed() < kStepMs) QThread::msleep(20);
    if (recorded() == 0) return {};
    QProcess speak;
    speak.start("pacat", QStringList{"--playback", "--device=tolbrin_line"} + raw);
    if (!speak.waitForStarted()) return {};
    speak.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    speak.closeWriteChannel();
    speak.waitForFinished(10000);
    // The speech goes through both processes and the daemon: the recording goes on until it
    // holds another 4 s (at 8000 two-byte samples a second) after the speaking ended.
    const qint64 enough = recorded() + 4 * 8000 * 2;
    t.restart();
    while (recorded() < enough && t.elapsed() < kStepMs) QThread::msleep(50);
    record.terminate();
    record.waitForFinished(5000);
    QFile heard(heardFile);
    if (!heard.open(QIODevice::ReadOnly)) return {};
    const QByteArray h = heard.readAll();
    return speakerrecording::HeardLikeness(
        speech, speechsignal::ToSamples(reinterpret_cast<const std::uint8_t*>(h.constData()),
                                        static_cast<std::size_t>(h.size())));
  }
  // Waits for the remote panel of `c` to show the pattern; the picture is kept as `name`.
  ::testing::AssertionResult ShowsPattern(ClientProcess& c, const QString& name, int* number) {
    const QString folder = QStringLiteral(TOLBRIN_TEST_BIN_DIR) + "/e2e-screenshots";
    QDir().mkpath(folder);
    const QString file = folder + '/' + name;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < kStepMs) {
      QFile::remove(file);
      const QJsonObject answer =
          c.Call(Cmd("grab", {{"path", "TntForm25/RemoteVideo"}, {"file", file}}));
      if (answer["ok"].toBool() && (*number = PatternNumber(QImage(file))) >= 0)
        return ::testing::AssertionSuccess();
      QThread::msleep(200);
    }
    return ::testing::AssertionFailure() << "no test pattern in " << file.toStdString();
  }
};

TEST_F(E2eCall, ACallsBAnswersBothSeeTheOtherAndAHangsUp) {
  ASSERT_TRUE(LogIn(A(), kA, "tolbrin1"));
  ASSERT_TRUE(LogIn(B(), kB, "tolbrin2"));
  ASSERT_TRUE(WaitShown(A(), ContactButton(kB)));
  const qint64 pidA = Pid(A()), pidB = Pid(B());
  ASSERT_GT(pidA, 0);
  ASSERT_GT(pidB, 0);
  if (SoundDaemon()) {
    // A speaks what the line carries and hears nothing back; B's speakers are recorded.
    ASSERT_TRUE(ChooseSound(A(), "tolbrin_line_in", "tolbrin_quiet"));
    ASSERT_TRUE(ChooseSound(B(), "tolbrin_quiet_in", "tolbrin_speakers"));
  }
  const Holdings beforeA = Held(pidA), beforeB = Held(pidB);

  // A: the contact's menu, "视频聊天". B: yes at the question.
  ASSERT_TRUE(ACallsB());
  // The window names the peer: its number, then its nickname.
  EXPECT_TRUE(Value(A(), Cmd("text", {{"path", "TntForm25/ElLabel1"}}))
                  .toString()
                  .startsWith(QStringLiteral("%1 ").arg(kB)));
  EXPECT_TRUE(Value(B(), Cmd("text", {{"path", "TntForm25/ElLabel1"}}))
                  .toString()
                  .startsWith(QStringLiteral("%1 ").arg(kA)));
  // Both windows show the same security code, as no one stands between them.
  const QString codeA = Value(A(), Cmd("text", {{"path", "TntForm25/ElLabel3"}})).toString();
  EXPECT_EQ(codeA.trimmed().size(), 4) << codeA.toStdString();
  EXPECT_EQ(Value(B(), Cmd("text", {{"path", "TntForm25/ElLabel3"}})).toString(), codeA);

  int first = -1, later = -1;
  ASSERT_TRUE(ShowsPattern(A(), "call-a-sees-b.png", &first));
  ASSERT_TRUE(ShowsPattern(B(), "call-b-sees-a.png", &first));
  for (const auto& [c, name] :
       {std::pair{&A(), "call-window-a.png"}, std::pair{&B(), "call-window-b.png"}})
    Value(*c, Cmd("grab",
                  {{"path", "TntForm25"},
                   {"file", QStringLiteral(TOLBRIN_TEST_BIN_DIR) + "/e2e-screenshots/" + name}}));
  // The picture moves: a later one carries another frame number. A busy machine may show the
  // same frame for a while, so the next one is waited for.
  QElapsedTimer moving;
  moving.start();
  do {
    QThread::msleep(200);
    ASSERT_TRUE(ShowsPattern(B(), "call-b-sees-a-later.png", &later));
  } while (later == first && moving.elapsed() < kStepMs);
  EXPECT_NE(later, first);

  if (SoundDaemon()) {
    const auto likeness = SpeakAtAHearAtB(File("sound"));
    std::cerr << "B heard A's speech with a median likeness of " << likeness.median << "\n";
    EXPECT_GT(likeness.median, 0.5) << "B's speakers did not carry A's speech (worst "
                                    << likeness.worst << ", best " << likeness.best << ")";
  } else {
    std::cerr << "no sound daemon (run under scripts/with-sound.sh): the speech is not checked\n";
  }

  // A stops sending video: its sent frames per second fall to 0, then B's received ones, and
  // they stay there. The click acts after its answer, and a busy machine may count a second
  // without frames while they still come, so B is read only once A has stopped.
  Value(A(), Cmd("click", {{"path", "TntForm25/ElCheckBox2"}}));
  EXPECT_TRUE(WaitFor(
      A(), Cmd("property", {{"path", "TntForm25/ElCheckBox2"}, {"name", "checked"}}), {}, false));
  EXPECT_TRUE(WaitFor(A(), Cmd("text", {{"path", "TntForm25/TntStaticText3"}}), {}, "0"));
  EXPECT_TRUE(WaitFor(B(), Cmd("text", {{"path", "TntForm25/TntStaticText4"}}), {}, "0"));
  QThread::msleep(1500);
  EXPECT_EQ(Value(B(), Cmd("text", {{"path", "TntForm25/TntStaticText4"}})).toString(), "0");

  // A watches its own camera full screen (the local-video button's menu), B the peer's video
  // (the remote-video button's): the call's end must leave both.
  const struct {
    ClientProcess* c;
    const char* button;
    const char* menu;
  } full[] = {{&A(), "TntForm25/TntSpeedButton5", "TntForm1/PopupMenu1"},
              {&B(), "TntForm25/TntSpeedButton6", "TntForm25/PopupMenu1"}};
  for (const auto& f : full) {
    Value(*f.c, Cmd("click", {{"path", f.button}}));
    ASSERT_TRUE(WaitShown(*f.c, f.menu));
    Value(*f.c, Cmd("trigger", {{"path", QString::fromLatin1(f.menu) + "/N1"}}));
    ASSERT_TRUE(WaitShown(*f.c, "Form7"));
  }

  // A hangs up; both are back at the contact list.
  Value(A(), Cmd("click", {{"path", "TntForm25/TntSpeedButton7"}}));
  ASSERT_TRUE(WaitShown(A(), "TntForm25", false));
  ASSERT_TRUE(WaitShown(B(), "TntForm25", false));
  for (ClientProcess* c : {&A(), &B()}) {
    EXPECT_TRUE(WaitShown(*c, "TntForm1"));
    EXPECT_TRUE(WaitShown(*c, "Form7", false));
    const QJsonArray windows = Value(*c, Cmd("windows")).toArray();
    for (const QJsonValue& w : windows) {
      if (!w["visible"].toBool() || w["name"].toString() == "TntForm1") continue;
      // What the window says tells which notice or dialog stayed.
      QString says = w["title"].toString();
      const QString name = w["name"].toString();
      if (!name.isEmpty())
        for (const QJsonValue& child :
             Value(*c, Cmd("children", {{"path", name}, {"deep", true}})).toArray())
          if (!child["caption"].toString().isEmpty()) says += " | " + child["caption"].toString();
      ADD_FAILURE() << "left over: " << name.toStdString() << " (" << says.toStdString() << ")";
    }
  }
  // What the call took is given back: its session's port, its shared memory, its threads.
  // Qt's pool may keep idle threads a while, but never more than its bound.
  const int poolBound = QThreadPool::globalInstance()->maxThreadCount();
  for (const auto& [pid, before] : {std::pair{pidA, beforeA}, std::pair{pidB, beforeB}}) {
    QElapsedTimer t;
    t.start();
    Holdings after;
    do {
      QThread::msleep(200);
      after = Held(pid);
    } while ((after.Own() > before.Own() || after.udpInodes != before.udpInodes) &&
             t.elapsed() < kStepMs);
    EXPECT_LE(after.Own(), before.Own()) << pid << " new: " << after.NewOwn(before);
    EXPECT_LE(after.Pooled(), poolBound) << pid;
    EXPECT_EQ(after.udpInodes.size(), before.udpInodes.size()) << pid;
    EXPECT_EQ(after.shm, before.shm) << pid;
  }
}

}  // namespace e2e_call_test
