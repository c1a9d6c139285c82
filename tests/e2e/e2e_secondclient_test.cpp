// `bash scripts/run.sh --second`, as the README has a new user try two clients on one
// machine: B is started by the script, which gives it a program folder, home and runtime
// folder of its own beside A's, and it logs in as 10002 on the same stand-in server.
#include <QDir>
#include <QFile>

#include "e2efixture.h"

namespace e2e_secondclient_test {

class SecondClientScript : public E2eTest {
 protected:
  QStringList ClientCommand(const QString& name, const QString& root) const override {
    if (name != QLatin1String("b")) return {};
    return {QStringLiteral("bash"), QStringLiteral(TOLBRIN_SOURCE_DIR "/scripts/run.sh"),
            QStringLiteral("--second")};
  }
  QProcessEnvironment ClientEnvironment(const QString& name) const override {
    QProcessEnvironment env;
    if (name != QLatin1String("b")) return env;
    env.insert("TOLBRIN_SKIP_BUILD", "1");
    env.insert("TOLBRIN_SECOND_ROOT", File("b/second"));
#ifdef TOLBRIN_DRIVEN_TOLBI
    env.insert("TOLBRIN_SECOND_TOLBI", TOLBRIN_DRIVEN_TOLBI);
#endif
    return env;
  }
};

TEST_F(SecondClientScript, StartsASecondClientOfItsOwnThatLogsIn) {
  ASSERT_TRUE(LogIn(A(), kA, "tolbrin1"));
  ASSERT_TRUE(LogIn(B(), kB, "tolbrin2"));
  // Both are on the one server, and A has its friend's button.
  const QStringList online = Server().control(QStringLiteral("online"));
  EXPECT_TRUE(online.join(' ').contains(QString::number(kB))) << online.join(' ').toStdString();
  EXPECT_TRUE(WaitShown(A(), ContactButton(kB)));
  // Everything of B's is under its own folder: its tables, its registry in its own home, its
  // single-instance lock in its own runtime folder.
  const QDir second(File("b/second"));
  EXPECT_TRUE(QFile::exists(second.filePath("stage/database/user.dat")));
  EXPECT_TRUE(QFile::exists(second.filePath("home/.config/tolbrin/registry/HKCU.reg")));
  EXPECT_FALSE(QDir(second.filePath("runtime")).isEmpty());
  EXPECT_EQ(QFile(second.filePath("runtime")).permissions() &
                (QFileDevice::ReadGroup | QFileDevice::ReadOther),
            QFileDevice::Permissions());
}

}  // namespace e2e_secondclient_test
