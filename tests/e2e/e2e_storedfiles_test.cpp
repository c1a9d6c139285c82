// What the program keeps on the disk is its user's alone: after a first start with a login and
// a call, every file it wrote into its folder and the home is owner-only (folders 0700); the
// same files left readable to all, as an earlier build left them, are narrowed by the next
// start; and the call identity's secret key in the tables is sealed, so that the tables'
// built-in password opens it for nobody.
#include <sqlcipher/sqlite3.h>
#include <sys/stat.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "e2efixture.h"

namespace e2e_storedfiles_test {

unsigned ModeOf(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Everything below `root` that the program wrote: in its folder, all but what the test
// installed there (the program, its library and data); the home but the libraries' caches
// (fontconfig's); the registry. The test's own folders (the runtime folder, the driver's
// socket, the output) are left out.
QStringList Written(const QString& root) {
  static const QStringList installed{"prog/tolbi",      "prog/libqvcap.so", "prog/bar.bmp",
                                     "prog/system.ini", "prog/face",        "prog/language",
                                     "prog/emoticons",  "home/.cache"};
  QStringList out;
  for (const char* top : {"prog", "home", "registry"}) {
    QDirIterator it(root + '/' + top, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString rel = QDir(root).relativeFilePath(it.next());
      const bool theirs = std::any_of(installed.begin(), installed.end(), [&](const QString& p) {
        return rel == p || rel.startsWith(p + '/');
      });
      if (!theirs) out << rel;
    }
  }
  out.sort();
  return out;
}

// The entries of `written` whose mode lets anyone but the owner in, with their modes.
QStringList OpenToOthers(const QString& root, const QStringList& written) {
  QStringList out;
  for (const QString& rel : written) {
    const unsigned mode = ModeOf(root + '/' + rel);
    if ((mode & 0077) != 0) out << QStringLiteral("%1 %2").arg(rel).arg(mode, 4, 8, QChar('0'));
  }
  return out;
}

// The own pairs' kept secrets, as SQLCipher gives them with the tables' built-in password.
QList<QByteArray> KeptSecrets(const QString& table) {
  QList<QByteArray> out;
  sqlite3* db = nullptr;
  const QByteArray password("tarquv.mizol");
  if (sqlite3_open_v2(QFile::encodeName(table).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
          SQLITE_OK &&
      sqlite3_key(db, password.constData(), int(password.size())) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT secKey FROM peerKey WHERE peerID = 0", -1, &st, nullptr) ==
        SQLITE_OK)
      while (sqlite3_step(st) == SQLITE_ROW)
        out << QByteArray(static_cast<const char*>(sqlite3_column_blob(st, 0)),
                          sqlite3_column_bytes(st, 0));
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return out;
}

class E2eStoredFiles : public E2eTest {
 protected:
  // A usual umask, so that what is owner-only is so because the program made it so.
  void SetUp() override {
    savedMask_ = ::umask(022);
    E2eTest::SetUp();
  }
  void TearDown() override {
    E2eTest::TearDown();
    ::umask(savedMask_);
  }
  static ::testing::AssertionResult Quit(ClientProcess& c) {
    Value(c, Cmd("trigger", {{"path", "TntForm1/N12"}}));
    if (!c.WaitForExit(kStepMs)) return ::testing::AssertionFailure() << "tolbi did not quit";
    return ::testing::AssertionSuccess();
  }

 private:
  mode_t savedMask_ = 022;
};

TEST_F(E2eStoredFiles, EveryFileTheProgramWritesIsItsUsersAndAnEarlierBuildsAreNarrowed) {
  ASSERT_TRUE(LogIn(A(), kA, "tolbrin1"));
  ASSERT_TRUE(LogIn(B(), kB, "tolbrin2"));
  ASSERT_TRUE(WaitShown(A(), ContactButton(kB)));
  ASSERT_TRUE(ACallsB());  // each side's call identity is made and kept
  // A opens the send dialog and closes it: Qt writes down what its dialog remembers.
  Value(A(), Cmd("click", {{"path", "TntForm25/TntSpeedButton2"}}));
  ASSERT_TRUE(WaitShown(A(), "QFileDialog"));
  Value(A(), Cmd("key", {{"path", "QFileDialog"}, {"key", "Escape"}}));
  ASSERT_TRUE(WaitShown(A(), "QFileDialog", false));
  ASSERT_TRUE(Quit(A()));
  ASSERT_TRUE(Quit(B()));

  for (const char* name : {"a", "b"}) {
    SCOPED_TRACE(name);
    const QString root = File(name);
    const QStringList written = Written(root);
    // What a start with a login and a call keeps: the tables with the call keys, the
    // settings, the registry, the user's sealing key and what Qt's file dialogs remember.
    for (const char* must :
         {"prog/database", "prog/database/user.dat", "prog/database/peerKey.dat",
          "prog/private.ini", "registry/HKCU.reg", "home/.local/share/tolbrin/keys/sealing.key",
          "home/.config/tolbrin/QtProject.conf"})
      EXPECT_TRUE(written.contains(QLatin1String(must))) << must;
    EXPECT_EQ(OpenToOthers(root, written), QStringList()) << written.join('\n').toStdString();
  }

  // The built-in password opens the table, not the secret key in it.
  const QString root = File("a");
  const QList<QByteArray> secrets = KeptSecrets(root + "/prog/database/peerKey.dat");
  ASSERT_EQ(secrets.size(), 1);
  EXPECT_EQ(secrets.first().size(), 64 + 29);  // not the 64 bytes of an Ed25519 secret key,
                                               // but those sealed: version, nonce and tag

  // What an earlier build kept (the program folder's files and the registry; it had no
  // sealing key) as it left them: readable to every user of the machine.
  for (const QString& rel : Written(root)) {
    if (rel.startsWith(QLatin1String("home/"))) continue;
    const QString path = root + '/' + rel;
    ::chmod(QFile::encodeName(path).constData(), QFileInfo(path).isDir() ? 0755 : 0644);
  }
  ClientProcess::Options o;
  o.root = root;
  o.tcpPort = Server().tcpPort();
  o.udpPort = Server().udpPort();
  o.command = {root + "/prog/tolbi"};  // the same program folder, home and registry again
  ClientProcess again(o);
  QString error;
  ASSERT_TRUE(again.Start(&error)) << error.toStdString();
  // The login dialog comes with the last account chosen.
  ASSERT_TRUE(WaitShown(again, "TntForm11", true, kLoginMs));
  ASSERT_EQ(Value(again, Cmd("text", {{"path", "TntForm11/TntComboBox1"}})).toString(),
            QString::number(kA));
  Value(again, Cmd("set_text", {{"path", "TntForm11/TntEdit1"}, {"text", "tolbrin1"}}));
  Value(again, Cmd("click", {{"path", "TntForm11/TntButton1"}}));
  ASSERT_TRUE(WaitFor(again, Cmd("text", {{"path", "TntForm1/ElPanel2"}}), {}, QString::number(kA),
                      kLoginMs));
  ASSERT_TRUE(Quit(again));
  EXPECT_EQ(OpenToOthers(root, Written(root)), QStringList());
  EXPECT_EQ(KeptSecrets(root + "/prog/database/peerKey.dat"), secrets);
}

}  // namespace e2e_storedfiles_test
