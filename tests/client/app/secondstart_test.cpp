// Two starts of the real program: the second one ends at once and the first hears of it; a
// killed first instance leaves nothing behind that blocks the next start.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include "platform/win/instancemarker.h"
#include "support/childprocess.h"
#include "support/tempdir.h"

namespace {

// Copies a folder recursively, creating each target folder before copying its files and
// subfolders.
void copyTree(const QString& from, const QString& to) {
  QDir().mkpath(to);
  const QDir src(from);
  for (const QString& name : src.entryList(QDir::Files)) QFile::copy(src.filePath(name), to + '/' + name);
  for (const QString& name : src.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    copyTree(src.filePath(name), to + '/' + name);
}

// A program folder of our own (tolbi, its data and empty tables) and a private environment,
// so that parallel tests and the user's own settings are never touched.
class SecondStart : public ::testing::Test {
 protected:
  // Builds a runnable program folder from the staged build output. It also builds an environment
  // whose home, config, data, runtime and registry folders all lie inside the test's own
  // directory.
  void SetUp() override {
    const QString stage = QStringLiteral(TOLBRIN_STAGE_DIR);
    prog = dir.file("prog");
    QDir().mkpath(prog);
    QFile::copy(stage + "/tolbi", prog + "/tolbi");
    // The copied program gets owner read, write and execute permissions so QProcess can launch it.
    QFile(prog + "/tolbi").setPermissions(QFile::ExeOwner | QFile::ReadOwner | QFile::WriteOwner);
    // Optional data folders are copied only when the stage has them.
    for (const char* sub : {"face", "database", "language"})
      if (QDir(stage + '/' + sub).exists()) copyTree(stage + '/' + sub, prog + '/' + sub);
    for (const char* f : {"bar.bmp", "system.ini"}) QFile::copy(stage + '/' + f, prog + '/' + f);
    QDir().mkpath(dir.file("run"));
    // Qt expects the runtime folder named by XDG_RUNTIME_DIR to be accessible to its owner only.
    QFile(dir.file("run")).setPermissions(QFile::ExeOwner | QFile::ReadOwner | QFile::WriteOwner);
    env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the program run without a display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_RUNTIME_DIR", dir.file("run"));
    env.insert("HOME", dir.file("home"));
    env.insert("XDG_CONFIG_HOME", dir.file("home/.config"));
    env.insert("XDG_DATA_HOME", dir.file("home/.local/share"));
    env.insert("TOLBRIN_REGISTRY_DIR", dir.file("registry"));
    oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    // The test process uses the same runtime folder so InstanceMarker::exists looks where the
    // children put their marker; TearDown restores the old value.
    qputenv("XDG_RUNTIME_DIR", dir.file("run").toLocal8Bit());
  }
  void TearDown() override {
    // Any child still running is killed and awaited for up to five seconds before it is freed.
    for (QProcess* p : procs) {
      p->kill();
      p->waitForFinished(5000);
      delete p;
    }
    qputenv("XDG_RUNTIME_DIR", oldRuntime);
  }
  QProcess* start() {
    auto* p = new QProcess;
    p->setProcessEnvironment(env);
    endWithTest(*p);
    p->setProgram(prog + "/tolbi");
    p->setWorkingDirectory(dir.path());
    p->start();
    procs.push_back(p);
    return p;
  }
  static bool markerUp() {
    return win::InstanceMarker::exists(QString::fromLatin1(win::kInstanceMarkerTitle), 500);
  }
  bool waitForMarker() {
    // Polls every 50 ms, at most 200 times, so the wait lasts about ten seconds at most.
    for (int i = 0; i < 200 && !markerUp(); ++i) QTest::qWait(50);
    return markerUp();
  }

  TestDir dir;
  QString prog;
  QProcessEnvironment env;
  QByteArray oldRuntime;
  std::vector<QProcess*> procs;
};

}  // namespace

// The second start must finish within 20 s with exit code 0. The first must keep running and write
// "message 1224" to standard error.
TEST_F(SecondStart, EndsAtOnceAndTheFirstInstanceHearsOfIt) {
  QProcess* first = start();
  ASSERT_TRUE(first->waitForStarted(10000));
  ASSERT_TRUE(waitForMarker());
  QProcess* second = start();
  ASSERT_TRUE(second->waitForFinished(20000));
  EXPECT_EQ(second->exitCode(), 0);
  EXPECT_EQ(first->state(), QProcess::Running);
  QByteArray heard;
  // Standard error is read in 100 ms slices, up to 100 times, because the text may arrive in
  // pieces.
  for (int i = 0; i < 100 && !heard.contains("message 1224"); ++i) {
    first->waitForReadyRead(100);
    heard += first->readAllStandardError();
  }
  EXPECT_TRUE(heard.contains("message 1224")) << heard.toStdString();
}

TEST_F(SecondStart, AKilledInstanceDoesNotBlockTheNextStart) {
  QProcess* first = start();
  ASSERT_TRUE(first->waitForStarted(10000));
  ASSERT_TRUE(waitForMarker());
  first->kill();  // no clean-up: its socket file stays behind
  ASSERT_TRUE(first->waitForFinished(10000));
  // The marker must vanish with the killed process even though its socket file remains.
  EXPECT_FALSE(markerUp());
  QProcess* next = start();
  ASSERT_TRUE(next->waitForStarted(10000));
  EXPECT_TRUE(waitForMarker());
  EXPECT_EQ(next->state(), QProcess::Running);
}

TEST_F(SecondStart, StartsUnderARealXServer) {
  // Skipped when DISPLAY is empty; otherwise the same start runs on the xcb platform.
  if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "no X server (run under xvfb-run)";
  env.insert("QT_QPA_PLATFORM", "xcb");
  QProcess* p = start();
  ASSERT_TRUE(p->waitForStarted(10000));
  EXPECT_TRUE(waitForMarker());
  // Standard error is printed if the process has already ended.
  EXPECT_EQ(p->state(), QProcess::Running) << p->readAllStandardError().toStdString();
}
