// A user's whole road with the setup: the setup made from the stage installs unattended into
// a fresh home, the menu entry starts the program through load, the program logs in to the
// stand-in and quits, and the menu's uninstall entry removes it all again. The home then holds
// what it held before, and only the data a user keeps besides.
#include <QDirIterator>
#include <QFile>

#include "e2efixture.h"
#include "platform/win/autostart.h"

namespace {

// The seeded account's password digest: SHA-1 over "tolbrin1" in UTF-16LE.
constexpr char kAccounts[] =
    R"({"nextNumber": 10002, "accounts": [{"number": 10001,
        "passwordDigest": "3902c4bf1d1d7240319df2a28431fb334015035e", "nickname": "小明",
        "province": "上海市", "sex": 1, "age": 30, "portrait": 3, "authMode": 0}]})";

#ifndef TOLBRIN_DRIVEN_TOLBI
#define TOLBRIN_DRIVEN_TOLBI ""  // the scenario skips without the driver
#endif

class E2eSetup : public E2eTest {
 protected:
  // On the X server of the run when there is one (xvfb-run), as a user's desktop would.
  bool UnderX() const override { return !qEnvironmentVariableIsEmpty("DISPLAY"); }
  void SetUp() override {
#if !TOLBRIN_E2E_DRIVER
    GTEST_SKIP() << "tolbi is built without the test driver (CMake option TOLBRIN_TEST_DRIVER)";
#endif
    for (const char* d : {"home/Desktop", "home/.config", "home/.local/share"})
      QDir().mkpath(scratch_.file(d));
    server_ = std::make_unique<StandinProcess>(
        QStringList{"--accounts", work_.write("accounts.json", kAccounts)});
    ASSERT_TRUE(server_->ok()) << "the stand-in server did not start";
  }
  void TearDown() override {
    if (client_) {
      if (HasFailure())
        std::fprintf(stderr, "--- client output:\n%s\n", client_->Output().toUtf8().constData());
      client_->Kill();
    }
    if (server_) server_->stop();
  }

  QString Home(const QString& rel) const {
    return scratch_.file("home/" + rel);
  }

  // Every path below the scratch home, folders marked with a slash.
  QStringList Listing() const {
    QStringList out;
    QDirIterator it(scratch_.path(),
                    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      out.append(QDir(scratch_.path()).relativeFilePath(path) +
                 (QFileInfo(path).isDir() ? "/" : ""));
    }
    out.sort();
    return out;
  }

  // Runs a program of the installation with the scratch home; its exit code.
  int Run(const QStringList& command, QString* output) const {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", scratch_.file("home"));
    env.insert("XDG_CONFIG_HOME", scratch_.file("home/.config"));
    env.insert("XDG_DATA_HOME", scratch_.file("home/.local/share"));
    env.insert("TMPDIR", temp_.path());
    env.insert("QT_QPA_PLATFORM", UnderX() ? "xcb" : "offscreen");
    env.remove("TOLBRIN_REGISTRY_DIR");
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(command.first(), command.mid(1));
    if (!p.waitForFinished(120000)) {
      p.kill();
      p.waitForFinished();
      *output = "did not finish";
      return -1;
    }
    *output = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  }

  // The Exec= arguments of a desktop entry.
  static QStringList ExecOf(const QString& entry) {
    QFile f(entry);
    if (!f.open(QIODevice::ReadOnly)) return {};
    for (const QByteArray& line : f.readAll().split('\n'))
      if (line.startsWith("Exec="))
        return win::AutostartEntries::parseExec(QString::fromUtf8(line.mid(5)))
            .value_or(QStringList{});
    return {};
  }

  TestDir scratch_;  // the user's home, and nothing else
  TestDir work_;     // the setup, the server's accounts, the client's driver socket
  TestDir temp_;     // TMPDIR of the setup's loader
  std::unique_ptr<StandinProcess> server_;
  std::unique_ptr<ClientProcess> client_;
};

TEST_F(E2eSetup, InstallStartLogInQuitAndUninstallLeaveTheHomeAsItWas) {
  const QString tools = QStringLiteral(TOLBRIN_TOOLS_DIR);
  QString out;
  // The stage as the user's setup packs it, with the program that carries the test driver in
  // place of the stage's own, which has none.
  const QString stage = work_.file("stage");
  ASSERT_EQ(Run({"cp", "-a", TOLBRIN_STAGE_DIR, stage}, &out), 0) << out.toStdString();
  ASSERT_EQ(Run({"cp", "-f", TOLBRIN_DRIVEN_TOLBI, stage + "/tolbi"}, &out), 0)
      << out.toStdString();
  ASSERT_EQ(Run({tools + "/builddistributables", "--folder", work_.file("dist"), "--program",
                 tools + "/setup", "--loader", tools + "/setuploader", "--stage", stage,
                 "--exclude", "database", "--exclude", "standin", "--level", "1"},
                &out),
            0)
      << out.toStdString();
  const QStringList before = Listing();

  ASSERT_EQ(Run({work_.file("dist/setup"), "--unattended"}, &out), 0) << out.toStdString();
  const QString installed = Home(".local/share/Varnel");
  EXPECT_TRUE(QFileInfo(installed + "/tolbi").isExecutable());
  EXPECT_TRUE(QFileInfo::exists(installed + "/database/user.dat"));
  // Qt's catalogues for the Chinese interfaces come with the program, whatever the machine has.
  for (const char* qm : {"qtbase_zh_CN.qm", "qtbase_zh_TW.qm"}) {
    const qint64 size = QFile(QStringLiteral(TOLBRIN_STAGE_DIR "/translations/") + qm).size();
    EXPECT_GT(size, 0) << qm;
    EXPECT_EQ(QFile(installed + "/translations/" + qm).size(), size) << qm;
  }
  EXPECT_TRUE(QDir(temp_.path()).isEmpty()) << "the loader left its folder behind";
  const QString menu = Home(".local/share/applications/Varnel/varnel.desktop");
  const QStringList start = ExecOf(menu);
  ASSERT_EQ(start, QStringList{installed + "/load"});

  ClientProcess::Options o;
  o.root = work_.file("client");
  o.tcpPort = server_->tcpPort();
  o.udpPort = server_->udpPort();
  o.command = start;
  o.home = scratch_.file("home");
  o.underX = UnderX();
  client_ = std::make_unique<ClientProcess>(o);
  QString error;
  ASSERT_TRUE(client_->Start(&error)) << error.toStdString();
  ASSERT_TRUE(LogIn(*client_, kA, "tolbrin1"));
  Value(*client_, Cmd("trigger", {{"path", "TntForm1/N12"}}));
  ASSERT_TRUE(client_->WaitForExit(kStepMs)) << "tolbi did not quit";

  QStringList uninstall = ExecOf(Home(".local/share/applications/Varnel/varnel-uninstall.desktop"));
  ASSERT_EQ(uninstall, (QStringList{installed + "/Uninstall/uninstall", "Varnel"}));
  uninstall.insert(1, "--unattended");  // Start pressed at once
  ASSERT_EQ(Run(uninstall, &out), 0) << out.toStdString();
  EXPECT_TRUE(out.contains("Varnel has finished removing itself")) << out.toStdString();

  // What stays: the tables and private settings the user keeps, the settings and install-log
  // registry files, what Qt's file dialogs remember, and the desktop's empty folders the
  // entries, the menu and the icon lay in.
  QStringList after = Listing();
  const QStringList kept = {"home/.local/share/Varnel/",
                            "home/.local/share/Varnel/database/",
                            "home/.local/share/Varnel/private.ini",
                            "home/.config/tolbrin/",
                            "home/.config/tolbrin/QtProject.conf",
                            "home/.config/tolbrin/registry/",
                            "home/.config/tolbrin/registry/HKCU.reg",
                            "home/.config/tolbrin/registry/HKCU.reg.lock",
                            "home/.local/share/tolbrin/",
                            "home/.local/share/tolbrin/registry/",
                            "home/.local/share/tolbrin/registry/HKLM.reg",
                            "home/.local/share/tolbrin/registry/HKLM.reg.lock",
                            "home/.config/autostart/",
                            "home/.config/menus/",
                            "home/.config/menus/applications-merged/",
                            "home/.local/share/applications/",
                            "home/.local/share/desktop-directories/",
                            "home/.local/share/icons/"};
  after.erase(std::remove_if(after.begin(), after.end(),
                             [&](const QString& p) {
                               return kept.contains(p) ||
                                      p.startsWith("home/.local/share/Varnel/database/");
                             }),
              after.end());
  EXPECT_EQ(after, before);
  EXPECT_TRUE(QFileInfo::exists(installed + "/database/user.dat"));
}

}  // namespace
