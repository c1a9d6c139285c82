// The setup and the uninstaller as a user runs them: the setup the build tool makes of a
// small program folder, run in a scratch home, killed at three moments by another process,
// refused, damaged, and run with and without a display.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <cstring>
#include <map>

#include "client/store/productkey.h"
#include "platform/win/autostart.h"
#include "setupsandbox.h"

namespace {

// The setups made once for all these tests: scripts for the programs, the real uninstaller;
// the newer one brings a program of its own and a file more.
struct Distributable {
  TestDir dir;
  QString setup;
  QString files1;
  QString newer;
};

QString Build(const TestDir& t, const QString& name, bool newer) {
  const QString stage = "stage-" + name + "/";
  t.write(stage + "tolbi", newer ? "#!/bin/sh\necho tolbi 1.3\n" : "#!/bin/sh\necho tolbi\n");
  t.write(stage + "load", "#!/bin/sh\necho load\n");
  t.write(stage + "language/English.ini", "[TntForm1]\nCaption=Tolbrin\n");
  t.write(stage + "language-source/ui.tsv", "a build input\n");
  // What a client run from the stage leaves there: its settings and an upgrade it fetched.
  for (const QString f : {"private.ini", "upgrade.ini", "setup", "setup.sig"})
    t.write(stage + f, "the builder's own\n");
  t.write(stage + "system.ini", "[test]\nInterval=5\n");
  // First in the archive (names sort by their bytes), so it is in place when the run is killed.
  if (newer) t.write(stage + "Uninstall/readme.txt", "only in the newer one\n");
  QDir().mkpath(t.file(stage + "Uninstall"));
  QFile::copy(TOLBRIN_UNINSTALL, t.file(stage + "Uninstall/uninstall"));
  for (const QString f : {"tolbi", "load"})
    QFile(t.file(stage + f)).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(TOLBRIN_TOOLS_DIR "/builddistributables",
          {"--folder", t.file(name), "--program", TOLBRIN_TOOLS_DIR "/setup", "--loader",
           TOLBRIN_TOOLS_DIR "/setuploader", "--stage", t.file(stage), "--level", "1", "--strip",
           TOLBRIN_STRIP});
  p.waitForFinished(120000);
  EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
  return t.file(name + "/setup");
}

const Distributable& TheSetup() {
  static const Distributable* d = [] {
    auto* d = new Distributable;
    d->setup = Build(d->dir, "dist", false);
    d->files1 = d->dir.file("dist/files.1");
    d->newer = Build(d->dir, "newer", true);
    return d;
  }();
  return *d;
}

enum class Display { None, X };

struct Result {
  int code = -1;
  QString err;
};

// What one listing has and the other has not, for a failure's message.
std::string Difference(const QStringList& now, const QStringList& then) {
  QStringList out;
  for (const QString& l : now)
    if (!then.contains(l)) out.append("+ " + l);
  for (const QString& l : then)
    if (!now.contains(l)) out.append("- " + l);
  return out.join('\n').toStdString();
}

class SetupProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QFileInfo(TheSetup().setup).isExecutable());
    QDir().mkpath(box_.dir.file("tmp"));
  }

  QProcessEnvironment Environment(Display display) const {
    // The sandbox put HOME and the XDG folders into this process's environment.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TMPDIR", box_.dir.file("tmp"));
    env.remove("TOLBRIN_SETUP_PAUSE");
    env.remove("QT_QPA_PLATFORM");
    if (display == Display::None) {
      env.remove("DISPLAY");
      env.remove("WAYLAND_DISPLAY");
    }
    return env;
  }

  Result Run(const QStringList& command, Display display = Display::None) const {
    QProcess p;
    p.setProcessEnvironment(Environment(display));
    p.start(command.first(), command.mid(1));
    Result r;
    if (!p.waitForFinished(60000)) {
      p.kill();
      p.waitForFinished();
      r.err = "did not finish";
      return r;
    }
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
  }

  QString Dest() const { return box_.DataHome("Varnel"); }

  // A folder with the setup's main archive cut short by three bytes, for "setup -s".
  QString DamagedFolder() const {
    const QString damaged = box_.dir.file("damaged");
    QDir(damaged).removeRecursively();
    QDir().mkpath(damaged);
    QByteArray bytes = TheSetup().dir.read("dist/files.1");
    bytes.chop(3);
    box_.dir.write("damaged/files.1", bytes);
    return damaged;
  }

  // The listing of the scratch folder without the setup's own work folders.
  QStringList ListingWithoutWork() const {
    QStringList l = SetupSandbox::Listing(box_.dir.path());
    l.removeIf([](const QString& p) {
      return p.startsWith("tmp/tolbrin-setup-") || p.startsWith("home/.local/share/.Varnel.setup-");
    });
    return l;
  }

  // The same without the runtime folder Qt makes in the temporary folder for the uninstaller's
  // window, which is not the uninstaller's doing.
  QStringList ListingWithoutWorkOrQt() const {
    QStringList l = ListingWithoutWork();
    l.removeIf([](const QString& p) { return p.startsWith("tmp/runtime-"); });
    return l;
  }

  void KilledReinstallThenUninstall(const char* moment);
  // Both setups refuse, saying another setup or the uninstaller runs, and leave `listing` as it
  // is (`withoutQt`: as ListingWithoutWorkOrQt() lists it).
  void ExpectEverySetupRefused(const QStringList& listing, bool withoutQt) const {
    for (const QString& second : {TheSetup().setup, TheSetup().newer}) {
      SCOPED_TRACE(second.toStdString());
      const Result r = Run({second, "--unattended"});
      EXPECT_EQ(r.code, 1);
      EXPECT_TRUE(r.err.contains("setup: Another setup or the uninstaller of Varnel is running"))
          << r.err.toStdString();
      const QStringList now = withoutQt ? ListingWithoutWorkOrQt() : ListingWithoutWork();
      EXPECT_EQ(now, listing) << Difference(now, listing);
    }
  }

  SetupSandbox box_;
};

// The process group's members, and whether one of them has stopped.
QList<int> Members(int group, bool* stopped) {
  QList<int> out;
  *stopped = false;
  for (const QString& pid : QDir("/proc").entryList(QDir::Dirs)) {
    QFile f("/proc/" + pid + "/stat");
    if (pid.toInt() <= 0 || !f.open(QIODevice::ReadOnly)) continue;
    const QByteArray stat = f.readAll();
    // pid (comm) state ppid pgrp ...: the fields after the name's closing parenthesis.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 3 || fields.at(2).toInt() != group) continue;
    out.append(pid.toInt());
    if (fields.at(0) == "T") *stopped = true;
  }
  return out;
}

// Starts `command` in a process group of its own, to stop itself at `moment`; true once it has.
bool StartStopped(QProcess& setup, QProcessEnvironment env, const QStringList& command,
                  const char* moment) {
  env.insert("TOLBRIN_SETUP_PAUSE", moment);
  setup.setProcessEnvironment(env);
  setup.setChildProcessModifier([] { setpgid(0, 0); });
  setup.start(command.first(), command.mid(1));
  if (!setup.waitForStarted()) return false;
  const int group = static_cast<int>(setup.processId());
  bool stopped = false;
  for (QDeadlineTimer d(60000); !stopped && !d.hasExpired() && setup.state() == QProcess::Running;
       QThread::msleep(2))
    Members(group, &stopped);
  return stopped;
}

bool StartStoppedAt(QProcess& setup, const QProcessEnvironment& env, const QString& program,
                    const char* moment) {
  return StartStopped(setup, env, {program, "--unattended"}, moment);
}

// Kills the process group of `p` and waits until none of it is left.
bool KillGroup(QProcess& p) {
  const int group = static_cast<int>(p.processId());
  if (kill(-group, SIGKILL) != 0 || !p.waitForFinished(30000)) return false;
  bool stopped = false;
  for (QDeadlineTimer d(30000); !d.hasExpired() && !Members(group, &stopped).isEmpty();)
    QThread::msleep(2);
  return Members(group, &stopped).isEmpty();
}

TEST_F(SetupProcess, AKillAtAnyMomentLeavesTheEarlierInstallationAndTheNextRunCleansUp) {
  // The newer version's setup is killed; the next run is the earlier one's again, which
  // finds what the killed run did. Once files are moved into place, the folder holds some or
  // all of the newer version until that next run.
  for (const char* moment : {"loader", "extracting", "staged", "moving", "logging", "logged"}) {
    SCOPED_TRACE(moment);
    QDir(box_.Home()).removeRecursively();
    QDir(box_.dir.file("tmp")).removeRecursively();
    QDir().mkpath(box_.dir.file("tmp"));
    const Result first = Run({TheSetup().setup, "--unattended"});
    ASSERT_EQ(first.code, 0) << first.err.toStdString();
    const QStringList before = SetupSandbox::Listing(box_.dir.path());

    // The run stops itself at the moment; the test kills it once it sees it stopped.
    QProcess setup;
    ASSERT_TRUE(StartStoppedAt(setup, Environment(Display::None), TheSetup().newer, moment))
        << "the setup never reached " << moment;
    const int group = static_cast<int>(setup.processId());
    bool stopped = false;
    ASSERT_EQ(kill(-group, SIGKILL), 0);
    ASSERT_TRUE(setup.waitForFinished(30000));
    for (QDeadlineTimer d(30000); !d.hasExpired(); QThread::msleep(2))
      if (Members(group, &stopped).isEmpty()) break;
    ASSERT_TRUE(Members(group, &stopped).isEmpty()) << "a process of the setup outlived the kill";

    const bool moving = std::strcmp(moment, "moving") == 0 || std::strcmp(moment, "logging") == 0 ||
                        std::strcmp(moment, "logged") == 0;
    if (!moving) EXPECT_EQ(ListingWithoutWork(), before);
    const QStringList exec = win::AutostartEntries::parseExec(
                                 QString::fromUtf8(box_.dir.read("home/.config/autostart/Tolbi.desktop"))
                                     .section("Exec=", 1)
                                     .section('\n', 0, 0))
                                 .value_or(QStringList{});
    ASSERT_EQ(exec, QStringList{Dest() + "/tolbi"});
    QProcess tolbi;
    tolbi.start(exec.first(), {});
    ASSERT_TRUE(tolbi.waitForFinished(30000));
    const QByteArray started = tolbi.readAll();
    if (moving)
      EXPECT_TRUE(started == "tolbi\n" || started == "tolbi 1.3\n") << started.toStdString();
    else
      EXPECT_EQ(started, "tolbi\n");

    const Result next = Run({TheSetup().setup, "--unattended"});
    ASSERT_EQ(next.code, 0) << next.err.toStdString();
    EXPECT_EQ(SetupSandbox::Listing(box_.dir.path()), before);
  }
}

// A second setup while one is moving files in refuses at once and changes nothing; once the
// first is killed, the next run takes its work back and the earlier installation stands whole.
TEST_F(SetupProcess, ASecondSetupWhileOneRunsIsRefusedAndChangesNothing) {
  const Result first = Run({TheSetup().setup, "--unattended"});
  ASSERT_EQ(first.code, 0) << first.err.toStdString();
  const QStringList installed = SetupSandbox::Listing(box_.dir.path());
  QProcess running;
  ASSERT_TRUE(StartStoppedAt(running, Environment(Display::None), TheSetup().newer, "moving"))
      << "the setup never reached the moment it moves the files in";
  ExpectEverySetupRefused(ListingWithoutWork(), false);
  const int group = static_cast<int>(running.processId());
  ASSERT_EQ(kill(-group, SIGKILL), 0);
  ASSERT_TRUE(running.waitForFinished(30000));
  bool stopped = false;
  for (QDeadlineTimer d(30000); !d.hasExpired() && !Members(group, &stopped).isEmpty();)
    QThread::msleep(2);
  ASSERT_TRUE(Members(group, &stopped).isEmpty());
  const Result next = Run({TheSetup().setup, "--unattended"});
  ASSERT_EQ(next.code, 0) << next.err.toStdString();
  EXPECT_EQ(SetupSandbox::Listing(box_.dir.path()), installed);
  const QStringList uninstall =
      SetupSandbox::ExecOf(box_.DataHome("applications/Varnel/varnel-uninstall.desktop"));
  ASSERT_EQ(uninstall.size(), 2);
  EXPECT_TRUE(QFileInfo(uninstall.first()).isExecutable());
}

// A link put into the installation folder while the newer version was unpacked stops it before
// anything is moved through it, and the earlier installation stays as it was.
TEST_F(SetupProcess, ALinkPlantedWhileUnpackingStopsTheInstallation) {
  const Result first = Run({TheSetup().setup, "--unattended"});
  ASSERT_EQ(first.code, 0) << first.err.toStdString();
  QProcess setup;
  ASSERT_TRUE(StartStoppedAt(setup, Environment(Display::None), TheSetup().newer, "staged"))
      << "the setup never reached the moment its files were unpacked";
  const QString elsewhere = box_.dir.file("elsewhere");
  QDir().mkpath(elsewhere);
  ASSERT_TRUE(QDir().rename(Dest() + "/language", elsewhere + "/language"));
  ASSERT_TRUE(QFile::link(elsewhere + "/language", Dest() + "/language"));
  const QStringList before = ListingWithoutWork();
  ASSERT_EQ(kill(-static_cast<int>(setup.processId()), SIGCONT), 0);
  ASSERT_TRUE(setup.waitForFinished(60000));
  EXPECT_EQ(setup.exitCode(), 1);
  const QString err = QString::fromUtf8(setup.readAllStandardError());
  EXPECT_TRUE(err.contains("A link stands at " + Dest() + "/language")) << err.toStdString();
  EXPECT_EQ(SetupSandbox::Listing(box_.dir.path()), before);
  EXPECT_EQ(box_.dir.read("elsewhere/language/English.ini"), "[TntForm1]\nCaption=Tolbrin\n");
}

TEST_F(SetupProcess, ExitCodesSayWhatHappenedWithAndWithoutADisplay) {
  for (const Display display : {Display::None, Display::X}) {
    SCOPED_TRACE(display == Display::X ? "display" : "no display");
    if (display == Display::X)
      ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "run under an X server (xvfb-run)";
    QDir(box_.Home()).removeRecursively();
    ProductKey().setInstalledVersion("99.0");
    Result r = Run({TheSetup().setup, "--unattended"}, display);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("version 99.0 is installed, which is newer")) << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Dest()));

    QDir(box_.Home()).removeRecursively();
    const QString damaged = DamagedFolder();
    r = Run({TOLBRIN_TOOLS_DIR "/setup", "-s", damaged, "--unattended"}, display);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("setup: the installation failed: ")) << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Dest()));
    QDir(damaged).removeRecursively();

    r = Run({TheSetup().setup, "--unattended"}, display);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The build's inputs stay out, and programs come without their symbols and debugging
    // information.
    EXPECT_FALSE(QFileInfo::exists(Dest() + "/language-source"));
    for (const QString f : {"private.ini", "upgrade.ini", "setup", "setup.sig"})
      EXPECT_FALSE(QFileInfo::exists(Dest() + "/" + f)) << f.toStdString();
    const QByteArray built = TheSetup().dir.read("stage-dist/Uninstall/uninstall");
    const QByteArray shipped = box_.dir.read("home/.local/share/Varnel/Uninstall/uninstall");
    EXPECT_FALSE(shipped.contains(".debug_info"));
    EXPECT_FALSE(shipped.contains(".symtab"));
    EXPECT_LT(shipped.size(), built.size());
    r = Run({Dest() + "/Uninstall/uninstall", "--unattended", "Other"}, display);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("There is no installation of \"Other\"")) << r.err.toStdString();
    r = Run({Dest() + "/Uninstall/uninstall", "--unattended", "Varnel"}, display);
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("Varnel has finished removing itself")) << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Dest() + "/tolbi"));
  }
}

// The setup and the uninstaller with their windows, where there is no display: each says so
// and ends with 1 like any refusal, and nothing is installed or removed.
TEST_F(SetupProcess, AWindowWithoutADisplayIsARefusalWithItsReason) {
  const Result setup = Run({TheSetup().setup}, Display::None);
  EXPECT_EQ(setup.code, 1) << setup.err.toStdString();
  EXPECT_TRUE(setup.err.contains("setup: there is no display to show the window on (DISPLAY is "
                                 "not set)"))
      << setup.err.toStdString();
  EXPECT_FALSE(QFileInfo::exists(Dest()));
  const Result installed = Run({TheSetup().setup, "--unattended"});
  ASSERT_EQ(installed.code, 0) << installed.err.toStdString();
  const Result uninstall = Run({Dest() + "/Uninstall/uninstall", "Varnel"}, Display::None);
  EXPECT_EQ(uninstall.code, 1) << uninstall.err.toStdString();
  EXPECT_TRUE(uninstall.err.contains("uninstall: there is no display to show the window on"))
      << uninstall.err.toStdString();
  EXPECT_TRUE(QFileInfo::exists(Dest() + "/tolbi"));
}

// Under a simplified Chinese locale the setup gives its reasons in Chinese as well as its
// questions.
TEST_F(SetupProcess, UnderChineseTheReasonsAreChinese) {
  auto run = [this](const QStringList& command) {
    QProcess p;
    QProcessEnvironment env = Environment(Display::None);
    env.remove("LC_ALL");
    env.remove("LC_CTYPE");
    env.remove("TOLBRIN_CODEPAGE");
    env.insert("LANG", "zh_CN.UTF-8");
    p.setProcessEnvironment(env);
    p.start(command.first(), command.mid(1));
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 1);
    return QString::fromUtf8(p.readAllStandardError());
  };
  ProductKey().setInstalledVersion("99.0");
  QString err = run({TheSetup().setup, "--unattended"});
  EXPECT_TRUE(err.contains("setup: 已经安装了版本 99.0，比本安装程序的版本")) << err.toStdString();
  QDir(box_.Home()).removeRecursively();
  const QString damaged = DamagedFolder();
  err = run({TOLBRIN_TOOLS_DIR "/setup", "-s", damaged, "--unattended"});
  EXPECT_TRUE(err.startsWith("setup: 安装失败：")) << err.toStdString();
  EXPECT_FALSE(err.contains(QRegularExpression("\\b(the|The|Cannot|file|damaged)\\b")))
      << err.toStdString();
  EXPECT_FALSE(QFileInfo::exists(Dest()));
}

TEST_F(SetupProcess, ATemporaryFolderThatRunsNoProgramsIsNamed) {
  // A mount namespace of the test's own, where the temporary folder is mounted noexec.
  const QString tmp = box_.dir.file("noexec");
  QDir().mkpath(tmp);
  QProcess p;
  QProcessEnvironment env = Environment(Display::None);
  env.insert("TMPDIR", tmp);
  p.setProcessEnvironment(env);
  p.start("unshare", {"--mount", "--map-root-user", "sh", "-c",
                      "mount -t tmpfs -o noexec tmpfs \"$1\" && exec \"$2\" --unattended", "sh",
                      tmp, TheSetup().setup});
  ASSERT_TRUE(p.waitForFinished(60000));
  const QString err = QString::fromUtf8(p.readAllStandardError());
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 1);
  EXPECT_TRUE(err.contains("setup: cannot run ") && err.contains("Permission denied") &&
              err.contains("TMPDIR"))
      << err.toStdString();
  EXPECT_FALSE(QFileInfo::exists(Dest()));
}


// The sweep script at `sizes` (KiB of HOME): per size its line's verdict and the setup's
// reason ("installed", "untouched: Cannot ...", "BROKEN ...").
std::map<int, QString> Sweep(const QStringList& setups, const QList<int>& sizes) {
  QStringList args = {TOLBRIN_SOURCE_DIR "/scripts/setup-sweep.sh", "--setup", setups.at(0)};
  if (setups.size() > 1) args << "--over" << setups.at(1);
  QStringList list;
  for (const int k : sizes) list.append(QString::number(k));
  args << "--sizes" << list.join(' ') << "--jobs" << "4";
  QProcess p;
  p.start("bash", args);
  std::map<int, QString> out;
  if (!p.waitForFinished(300000)) {
    p.kill();
    p.waitForFinished();
    return out;
  }
  for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
    const QString l = QString::fromUtf8(line);
    if (!l.isEmpty()) out[l.section(' ', 0, 0).toInt()] = l.section(' ', 1);
  }
  return out;
}

// The smallest HOME (in 4 KiB steps) that `setups` install into: the sizes of the table below
// follow the payload, whose uninstaller grows and shrinks with the build.
int Enough(const QStringList& setups) {
  int low = 4, high = 16384;  // fails / installs
  if (Sweep(setups, {high})[high] != "installed") return -1;
  while (high - low > 4) {
    const int mid = (low + high) / 2 / 4 * 4;
    (Sweep(setups, {mid})[mid] == "installed" ? high : low) = mid;
  }
  return high;
}

// HOME on a file system of the test's own, at sizes where the setup runs out of room at each of
// its steps: unpacking, the tables, the notes of the journal, the Run value, the install path,
// each entry and the log. It installs whole, or leaves HOME as it was (the settings' defaults
// aside on a fresh one); over an earlier installation that one stays byte for byte, and its
// uninstaller then removes it. scripts/setup-sweep.sh runs the same over every size.
TEST_F(SetupProcess, OnANearlyFullDiskTheSetupInstallsWholeOrChangesNothing) {
  const QStringList fresh = {TheSetup().setup};
  const QStringList over = {TheSetup().newer, TheSetup().setup};
  for (const QStringList& setups : {fresh, over}) {
    SCOPED_TRACE(setups.size() == 1 ? "fresh" : "over an installation");
    const int enough = Enough(setups);
    ASSERT_GT(enough, 0) << "the setup does not install even into 16 MiB";
    QList<int> sizes = {4, enough / 2, enough - 100, enough - 60};
    for (int k = 4; k <= 48; k += 4) sizes.append(enough - k);
    const std::map<int, QString> results = Sweep(setups, sizes);
    ASSERT_EQ(results.size(), static_cast<size_t>(sizes.size()));
    QSet<QString> steps;
    for (const auto& [size, verdict] : results) {
      SCOPED_TRACE(size);
      EXPECT_TRUE(verdict == "installed" || verdict.startsWith("untouched: ") ||
                  verdict == "no-room-for-the-earlier")
          << verdict.toStdString();
      if (verdict.startsWith("untouched: "))
        steps.insert(verdict.mid(11).section(QRegularExpression("[:/]"), 0, 0).trimmed());
    }
    // The table reaches each late step, where the files are in place already.
    for (const char* step : {"Cannot write the Run value", "Cannot create the link",
                             "Cannot write the install log",
                             "Cannot write down the changes of the installation"})
      EXPECT_TRUE(steps.contains(step)) << step << " was never reached: "
                                        << QStringList(steps.values()).join(" | ").toStdString();
  }
}

// A reinstall that fails after its move and is killed once it has taken everything back, before
// its journal is gone; the next run finds the journal. Whether the notes of what was undone are
// there, or lost with a removal of the work folder's other files that was cut short, or the
// notes themselves could not be written: undoing again leaves the earlier installation whole.
TEST_F(SetupProcess, UndoingAKilledRunsChangesTwiceLeavesTheEarlierInstallation) {
  enum class Left { Notes, NotesWithoutTheSavedCopies, NoNotes };
  for (const Left left : {Left::Notes, Left::NotesWithoutTheSavedCopies, Left::NoNotes}) {
    SCOPED_TRACE(static_cast<int>(left));
    QDir(box_.Home()).removeRecursively();
    QDir().mkpath(box_.Home("Desktop"));
    const Result first = Run({TheSetup().setup, "--unattended"});
    ASSERT_EQ(first.code, 0) << first.err.toStdString();
    // The desktop entry is the last the newer one writes: a link there fails it after its move.
    const QString desktop = box_.Home("Desktop/varnel.desktop");
    const QString elsewhere = box_.dir.write("elsewhere/varnel.desktop", box_.dir.read("home/Desktop/varnel.desktop"));
    ASSERT_TRUE(QFile::remove(desktop));
    ASSERT_TRUE(QFile::link(elsewhere, desktop));
    const QStringList before = SetupSandbox::Listing(box_.dir.path());

    QProcess setup;
    ASSERT_TRUE(StartStoppedAt(setup, Environment(Display::None), TheSetup().newer, "undone"))
        << "the newer setup never took its changes back";
    ASSERT_EQ(kill(-static_cast<int>(setup.processId()), SIGKILL), 0);
    ASSERT_TRUE(setup.waitForFinished(30000));
    const QStringList work =
        QDir(box_.DataHome()).entryList({".Varnel.setup-*"}, QDir::Dirs | QDir::Hidden);
    ASSERT_EQ(work.size(), 1);
    const QString folder = box_.DataHome(work.first());
    ASSERT_TRUE(QFileInfo::exists(folder + "/journal"));
    if (left == Left::NotesWithoutTheSavedCopies) {
      ASSERT_TRUE(QDir(folder + "/saved").removeRecursively());
      QDir(folder + "/aside").removeRecursively();
      QDir(folder + "/files").removeRecursively();
    } else if (left == Left::NoNotes) {
      QFile journal(folder + "/journal");
      ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
      QByteArrayList lines = journal.readAll().split('\n');
      journal.close();
      const qsizetype all = lines.size();
      lines.removeIf([](const QByteArray& l) { return l.startsWith("undone\t"); });
      ASSERT_LT(lines.size(), all) << "the undo wrote no notes";
      box_.dir.write(QDir(box_.dir.path()).relativeFilePath(folder + "/journal"), lines.join('\n'));
    }

    const Result next = Run({TheSetup().setup, "--unattended"});
    // The earlier setup runs into the same link; what matters is what it leaves.
    EXPECT_EQ(next.code, 1) << next.err.toStdString();
    EXPECT_EQ(ListingWithoutWork(), before) << Difference(ListingWithoutWork(), before);
    EXPECT_EQ(QDir(box_.DataHome()).entryList({".Varnel.setup-*"}, QDir::Dirs | QDir::Hidden),
              QStringList{});
    QProcess tolbi;
    tolbi.start(Dest() + "/tolbi", {});
    ASSERT_TRUE(tolbi.waitForFinished(30000));
    EXPECT_EQ(tolbi.readAll(), "tolbi\n");
    QFile::remove(desktop);
    const Result gone = Run({Dest() + "/Uninstall/uninstall", "--unattended", "Varnel"});
    EXPECT_EQ(gone.code, 0) << gone.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Dest() + "/tolbi"));
  }
}

// What killed runs leave: a work folder cut short while it was removed (its lock gone, or empty),
// temporary files of the atomic writes of entries and registry files. The next run removes
// them, and so does the uninstaller.
TEST_F(SetupProcess, TheNextRunAndTheUninstallerRemoveWhatKilledRunsLeft) {
  const QStringList temporaries = {
      "home/.config/autostart/.Tolbi.desktop.Ab12Cd",
      "home/.config/tolbrin/registry/.HKCU.reg.xY34zW",
      "home/.local/share/tolbrin/registry/.HKLM.reg.Qq0000",
      "home/.local/share/applications/Varnel/.varnel.desktop.aBcDeF",
      "home/Desktop/.varnel.desktop.123456",
      "home/.config/menus/applications-merged/.varnel.menu.zzzzzz"};
  // Not of a write of ours: the user's own, however alike.
  const QStringList users = {"home/Desktop/.varnel.backup", "home/Desktop/.notes.desktop.abcdef"};
  const QDateTime old = QDateTime::currentDateTime().addSecs(-600);
  auto plant = [&] {
    for (const QString& f : temporaries + users) {
      box_.dir.write(f, "half");
      QFile file(box_.dir.file(f));
      ASSERT_TRUE(file.open(QIODevice::ReadWrite));
      ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
    }
    // Work folders whose removal was cut short: the journal goes first and the lock last, so
    // what is left is a locked folder without its journal, or an empty one.
    box_.dir.write("home/.local/share/.Varnel.setup-Aaaaaa/.lock", "");
    box_.dir.write("home/.local/share/.Varnel.setup-Aaaaaa/files/tolbi", "half");
    QDir().mkpath(box_.DataHome(".Varnel.setup-Bbbbbb"));
  };
  auto check = [&](const char* who) {
    SCOPED_TRACE(who);
    for (const QString& f : temporaries) EXPECT_FALSE(QFileInfo::exists(box_.dir.file(f))) << f.toStdString();
    for (const QString& f : users) EXPECT_TRUE(QFileInfo::exists(box_.dir.file(f))) << f.toStdString();
    EXPECT_EQ(QDir(box_.DataHome()).entryList({".Varnel.setup-*"}, QDir::Dirs | QDir::Hidden),
              QStringList{});
  };
  ASSERT_EQ(Run({TheSetup().setup, "--unattended"}).code, 0);
  plant();
  const Result again = Run({TheSetup().setup, "--unattended"});
  ASSERT_EQ(again.code, 0) << again.err.toStdString();
  check("the next setup");
  plant();
  const Result gone = Run({Dest() + "/Uninstall/uninstall", "--unattended", "Varnel"});
  EXPECT_EQ(gone.code, 0) << gone.err.toStdString();
  check("the uninstaller");
}

// A reinstall killed while it moves its files in, or while the install log is gone as it is
// written again, then the uninstaller run at once: it takes back the killed run first and
// removes the earlier installation whole; a later setup that is refused brings nothing of
// either back.
TEST_F(SetupProcess, AnUninstallAfterAKilledReinstallStaysUninstalled) {
  for (const char* moment : {"moving", "logging"}) {
    SCOPED_TRACE(moment);
    QDir(box_.Home()).removeRecursively();
    KilledReinstallThenUninstall(moment);
  }
}

void SetupProcess::KilledReinstallThenUninstall(const char* moment) {
  ASSERT_EQ(Run({TheSetup().setup, "--unattended"}).code, 0);
  QProcess setup;
  ASSERT_TRUE(StartStoppedAt(setup, Environment(Display::None), TheSetup().newer, moment));
  ASSERT_TRUE(KillGroup(setup));
  const Result gone = Run({Dest() + "/Uninstall/uninstall", "--unattended", "Varnel"});
  EXPECT_EQ(gone.code, 0) << gone.err.toStdString();
  EXPECT_FALSE(QFileInfo::exists(Dest() + "/tolbi"));
  EXPECT_FALSE(QFileInfo::exists(box_.DataHome("applications/Varnel/varnel.desktop")));
  EXPECT_FALSE(QFileInfo::exists(box_.dir.file("home/.config/autostart/Tolbi.desktop")));
  EXPECT_EQ(QDir(box_.DataHome()).entryList({".Varnel.setup-*"}, QDir::Dirs | QDir::Hidden),
            QStringList{});
  const QStringList after = ListingWithoutWork();
  ProductKey().setInstalledVersion("99.0");
  const Result refused = Run({TheSetup().setup, "--unattended"});
  EXPECT_EQ(refused.code, 1);
  QStringList now = ListingWithoutWork();
  now.removeIf([](const QString& p) { return p.startsWith("home/.config/tolbrin/"); });
  QStringList then = after;
  then.removeIf([](const QString& p) { return p.startsWith("home/.config/tolbrin/"); });
  EXPECT_EQ(now, then);
}

// An install folder that is a file system of its own: the work folder goes inside it, where the
// files can be renamed into place, and it installs, and installs again over itself.
TEST_F(SetupProcess, AnInstallFolderThatIsAMountPointIsInstalledInto) {
  QDir().mkpath(Dest());
  QProcess p;
  p.setProcessEnvironment(Environment(Display::None));
  p.start("unshare", {"--mount", "--map-root-user", "sh", "-c",
                      "mount -t tmpfs tmpfs \"$1\" && \"$2\" --unattended && \"$3\" --unattended && "
                      "\"$1/tolbi\" && ls -A \"$1\" && ls -A \"$(dirname \"$1\")\"",
                      "sh", Dest(), TheSetup().setup, TheSetup().newer});
  ASSERT_TRUE(p.waitForFinished(120000));
  const QString out = QString::fromUtf8(p.readAllStandardOutput());
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString() << out.toStdString();
  EXPECT_TRUE(out.contains("tolbi 1.3\n")) << out.toStdString();
  EXPECT_FALSE(out.contains(".Varnel.setup-")) << out.toStdString();
}

}  // namespace

namespace {

// Whatever the install folder's name holds, the menu's Uninstall entry removes that
// installation whole: the command the log keeps names the very uninstaller it starts.
TEST_F(SetupProcess, TheUninstallEntryRemovesAnInstallationWhateverItsFolderIsCalled) {
  const char* const names[] = {"with blank", "dq\"uote", "two \"quo\"tes\"", "sq'uote",
                               "dollar$HOME", "back`tick`", "back\\slash", "per%cent %f",
                               "ünïcødé 安装", "semi;colon&amp"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    QDir(box_.Home()).removeRecursively();
    QDir().mkpath(box_.Home("Desktop"));
    const QString folder = box_.Home(QString::fromUtf8(name)) + "/Varnel";
    ProductKey().setInstallPath(folder);
    const Result setup = Run({TheSetup().setup, "--unattended"});
    ASSERT_EQ(setup.code, 0) << setup.err.toStdString();
    ASSERT_TRUE(QFileInfo(folder + "/tolbi").isExecutable());
    const QStringList command = SetupSandbox::ExecOf(box_.DataHome("applications/Varnel/varnel-uninstall.desktop"));
    ASSERT_EQ(command, (QStringList{folder + "/Uninstall/uninstall", "Varnel"}));
    const Result removed = Run(QStringList{command.first(), "--unattended"} + command.mid(1));
    EXPECT_EQ(removed.code, 0) << removed.err.toStdString();
    EXPECT_TRUE(removed.err.contains("Varnel has finished removing itself")) << removed.err.toStdString();
    for (const QString f : {"tolbi", "load", "Uninstall/uninstall", "system.ini"})
      EXPECT_FALSE(QFileInfo::exists(folder + "/" + f)) << f.toStdString();
    EXPECT_FALSE(QFileInfo::exists(box_.DataHome("applications/Varnel/varnel-uninstall.desktop")));
    EXPECT_FALSE(win::registry().keyExists(win::RegRoot::LocalMachine, "\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Varnel"));
  }
}

}  // namespace

namespace {

// An uninstall that cannot remove the program's files (its folder is read-only in a mount
// namespace of the test's own) keeps the menu's Uninstall entry, the log and the uninstaller,
// says which files stay, and promises nothing; run again once the folder can be written, it
// removes the installation whole.
TEST_F(SetupProcess, AnUninstallThatCannotRemoveTheFilesKeepsWhatLetsItRunAgain) {
  const Result setup = Run({TheSetup().setup, "--unattended"});
  ASSERT_EQ(setup.code, 0) << setup.err.toStdString();
  const QString entry = box_.DataHome("applications/Varnel/varnel-uninstall.desktop");
  const QStringList command = SetupSandbox::ExecOf(entry);
  ASSERT_EQ(command.size(), 2);
  const QStringList before = SetupSandbox::Listing(box_.Home());
  const QString log = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Varnel";

  QProcess p;
  p.setProcessEnvironment(Environment(Display::None));
  p.start("unshare", {"--mount", "--map-root-user", "sh", "-c",
                      "mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\" && "
                      "exec \"$2\" --unattended \"$3\"",
                      "sh", Dest(), command.at(0), command.at(1)});
  ASSERT_TRUE(p.waitForFinished(60000));
  const QString err = QString::fromUtf8(p.readAllStandardError());
  EXPECT_EQ(p.exitCode(), 1) << err.toStdString();
  EXPECT_TRUE(err.contains("Varnel could not be removed: these files of its folder stay:"))
      << err.toStdString();
  EXPECT_TRUE(err.contains(Dest() + "/tolbi")) << err.toStdString();
  EXPECT_FALSE(err.contains("reboot")) << err.toStdString();
  EXPECT_FALSE(err.contains("has finished removing itself")) << err.toStdString();
  // Nothing of the installation went: its folder could not change, and what lies outside it
  // waits for it.
  EXPECT_EQ(SetupSandbox::Listing(box_.Home()), before);
  EXPECT_TRUE(win::registry().keyExists(win::RegRoot::LocalMachine, log));
  EXPECT_EQ(SetupSandbox::ExecOf(entry), command);

  const Result again = Run(QStringList{command.at(0), "--unattended", command.at(1)});
  EXPECT_EQ(again.code, 0) << again.err.toStdString();
  EXPECT_TRUE(again.err.contains("Varnel has finished removing itself")) << again.err.toStdString();
  for (const QString f : {"tolbi", "load", "Uninstall/uninstall", "system.ini"})
    EXPECT_FALSE(QFileInfo::exists(Dest() + "/" + f)) << f.toStdString();
  EXPECT_FALSE(QFileInfo::exists(entry));
  EXPECT_FALSE(win::registry().keyExists(win::RegRoot::LocalMachine, log));
}

// The uninstaller and the setup take the same locks. While a setup is paused in the middle of
// its move, the uninstaller refuses and changes nothing, and the setup then ends whole; while
// the uninstaller is paused with the program folder emptied, every setup refuses, and once it
// is killed the uninstaller runs again to its end.
TEST_F(SetupProcess, TheUninstallerAndTheSetupNeverRunAtOnce) {
  ASSERT_EQ(Run({TheSetup().setup, "--unattended"}).code, 0);
  const QString uninstaller = Dest() + "/Uninstall/uninstall";
  QProcess setup;
  ASSERT_TRUE(StartStoppedAt(setup, Environment(Display::None), TheSetup().newer, "moving"));
  const QStringList during = ListingWithoutWorkOrQt();
  const Result refused = Run({uninstaller, "--unattended", "Varnel"});
  EXPECT_EQ(refused.code, 1);
  EXPECT_TRUE(refused.err.contains("uninstall: A setup or another uninstaller of Varnel is running"))
      << refused.err.toStdString();
  EXPECT_EQ(ListingWithoutWorkOrQt(), during) << Difference(ListingWithoutWorkOrQt(), during);
  ASSERT_EQ(kill(-static_cast<int>(setup.processId()), SIGCONT), 0);
  ASSERT_TRUE(setup.waitForFinished(60000));
  EXPECT_EQ(setup.exitCode(), 0) << setup.readAllStandardError().toStdString();
  for (const QString& entry : {"applications/Varnel/varnel.desktop",
                               "applications/Varnel/varnel-uninstall.desktop"}) {
    const QStringList exec = SetupSandbox::ExecOf(box_.DataHome(entry));
    ASSERT_FALSE(exec.isEmpty()) << entry.toStdString();
    EXPECT_TRUE(QFileInfo(exec.first()).isExecutable()) << exec.first().toStdString();
  }
  QProcess tolbi;
  tolbi.start(Dest() + "/tolbi", {});
  ASSERT_TRUE(tolbi.waitForFinished(30000));
  EXPECT_EQ(tolbi.readAll(), "tolbi 1.3\n");

  QProcess removing;
  ASSERT_TRUE(StartStopped(removing, Environment(Display::None),
                           {uninstaller, "--unattended", "Varnel"}, "uninstalling"))
      << "the uninstaller never reached the moment the program folder is emptied";
  ExpectEverySetupRefused(ListingWithoutWorkOrQt(), true);
  ASSERT_TRUE(KillGroup(removing));
  const Result again = Run({uninstaller, "--unattended", "Varnel"});
  EXPECT_EQ(again.code, 0) << again.err.toStdString();
  EXPECT_FALSE(QFileInfo::exists(uninstaller));
  EXPECT_FALSE(QFileInfo::exists(box_.DataHome("applications/Varnel/varnel.desktop")));
  EXPECT_FALSE(QFileInfo::exists(box_.dir.file("home/.config/autostart/Tolbi.desktop")));
  const Result next = Run({TheSetup().setup, "--unattended"});
  EXPECT_EQ(next.code, 0) << next.err.toStdString();
  EXPECT_TRUE(QFileInfo(uninstaller).isExecutable());
}

// A setup killed while it moves its files in, and the next one paused once it has taken that
// run's changes back: it holds the locks while it recovers, so a third setup and the uninstaller
// refuse without touching anything, and it then ends with the earlier installation whole.
TEST_F(SetupProcess, ASetupThatTakesBackAKilledRunHoldsTheLocksMeanwhile) {
  ASSERT_EQ(Run({TheSetup().setup, "--unattended"}).code, 0);
  const QStringList installed = ListingWithoutWorkOrQt();
  QProcess killed;
  ASSERT_TRUE(StartStoppedAt(killed, Environment(Display::None), TheSetup().newer, "moving"));
  ASSERT_TRUE(KillGroup(killed));
  QProcess recovering;
  ASSERT_TRUE(StartStoppedAt(recovering, Environment(Display::None), TheSetup().setup, "undone"))
      << "the next setup never took the killed run back";
  const QStringList during = ListingWithoutWorkOrQt();
  const Result third = Run({TheSetup().newer, "--unattended"});
  EXPECT_EQ(third.code, 1);
  EXPECT_TRUE(third.err.contains("setup: Another setup or the uninstaller of Varnel is running"))
      << third.err.toStdString();
  const Result uninstall = Run({Dest() + "/Uninstall/uninstall", "--unattended", "Varnel"});
  EXPECT_EQ(uninstall.code, 1);
  EXPECT_TRUE(uninstall.err.contains("uninstall: A setup or another uninstaller of Varnel is running"))
      << uninstall.err.toStdString();
  EXPECT_EQ(ListingWithoutWorkOrQt(), during) << Difference(ListingWithoutWorkOrQt(), during);
  ASSERT_EQ(kill(-static_cast<int>(recovering.processId()), SIGCONT), 0);
  ASSERT_TRUE(recovering.waitForFinished(60000));
  EXPECT_EQ(recovering.exitCode(), 0) << recovering.readAllStandardError().toStdString();
  EXPECT_EQ(ListingWithoutWorkOrQt(), installed)
      << Difference(ListingWithoutWorkOrQt(), installed);
}

// An install log that cannot be deleted (its registry file on a read-only mount) is not
// reported as removed: the uninstaller ends with 1 and names it, and a setup run later
// installs over it and uninstalls whole.
TEST_F(SetupProcess, AnInstallLogThatStaysIsNotReportedAsRemoved) {
  ASSERT_EQ(Run({TheSetup().setup, "--unattended"}).code, 0);
  const QString registry = box_.DataHome("tolbrin/registry");
  ASSERT_TRUE(QFileInfo::exists(registry + "/HKLM.reg"));
  QProcess p;
  p.setProcessEnvironment(Environment(Display::None));
  p.start("unshare", {"--mount", "--map-root-user", "sh", "-c",
                      "mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\" && "
                      "exec \"$2\" --unattended Varnel",
                      "sh", registry, Dest() + "/Uninstall/uninstall"});
  ASSERT_TRUE(p.waitForFinished(60000));
  const QString err = QString::fromUtf8(p.readAllStandardError());
  EXPECT_EQ(p.exitCode(), 1) << err.toStdString();
  EXPECT_TRUE(err.contains("the record of the installation")) << err.toStdString();
  EXPECT_FALSE(err.contains("has finished removing itself")) << err.toStdString();
  EXPECT_FALSE(QFileInfo::exists(Dest() + "/tolbi"));
  const Result again = Run({TheSetup().setup, "--unattended"});
  ASSERT_EQ(again.code, 0) << again.err.toStdString();
  const Result gone = Run({Dest() + "/Uninstall/uninstall", "--unattended", "Varnel"});
  EXPECT_EQ(gone.code, 0) << gone.err.toStdString();
  EXPECT_FALSE(win::registry().keyExists(
      win::RegRoot::LocalMachine, "\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Varnel"));
}

// A "Cannot ..." message carries the system's reason: an install folder on a read-only mount
// stops the run with it, and nothing of the run stays, its work folder neither.
TEST_F(SetupProcess, ACannotMessageEndsWithTheSystemsReason) {
  QDir().mkpath(Dest());
  const QStringList before = ListingWithoutWork();
  QProcess p;
  p.setProcessEnvironment(Environment(Display::None));
  p.start("unshare", {"--mount", "--map-root-user", "sh", "-c",
                      "mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\" && "
                      "exec \"$2\" --unattended",
                      "sh", Dest(), TheSetup().setup});
  ASSERT_TRUE(p.waitForFinished(60000));
  const QString err = QString::fromUtf8(p.readAllStandardError()).trimmed();
  EXPECT_EQ(p.exitCode(), 1) << err.toStdString();
  // Renamed into the mount from beside it, or written inside it.
  EXPECT_TRUE(err.contains(QRegularExpression(
      "Cannot create the file \\S+: (Read-only file system|Invalid cross-device link)$")))
      << err.toStdString();
  // Its undo is whole: a folder it could not make is not a change left to take back.
  EXPECT_FALSE(err.contains("not every change")) << err.toStdString();
  EXPECT_EQ(QDir(box_.DataHome()).entryList({".Varnel.setup-*"}, QDir::Dirs | QDir::Hidden),
            QStringList{});
  QStringList now = ListingWithoutWork();
  now.removeIf([](const QString& l) { return l.startsWith("home/.config/"); });
  QStringList then = before;
  then.removeIf([](const QString& l) { return l.startsWith("home/.config/"); });
  EXPECT_EQ(now, then) << Difference(now, then);
}

}  // namespace
