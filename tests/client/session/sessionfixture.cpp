#include "sessionfixture.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QThread>

#include "client/calls/udpidentity.h"
#include "client/calls/udpregistration.h"
#include "client/l10n/language.h"
#include "client/mainwindow/mainwindow.h"
#include "client/seam/features.h"
#include "client/session/accountoptions.h"
#include "client/session/connection.h"
#include "client/session/loginwindow.h"
#include "client/session/session.h"
#include "client/store/appstate.h"
#include "client/store/databasemodule.h"
#include "client/store/programfolder.h"
#include "client/ui/notices.h"
#include "platform/net/serversocket.h"

// Builds the password's UTF-16LE bytes by hand, low byte before high byte, and hashes them with
// SHA-1. For example, "a" becomes the two bytes 61 00 before hashing. The result is the digest
// that both the login record and StartLogin take.
QByteArray DigestOf(const QString& password) {
  QByteArray utf16;
  for (QChar c : password) {
    utf16.append(static_cast<char>(c.unicode() & 0xFF));
    utf16.append(static_cast<char>(c.unicode() >> 8));
  }
  return QCryptographicHash::hash(utf16, QCryptographicHash::Sha1);
}

void ConnectionFixture::ResetClientState() {
  ::ResetClientState();
}

void ConnectionFixture::SetUp() {
  ResetClientState();
  // Saves the variable before overriding it. A null result means the variable was unset, which
  // lets TearDown unset it again rather than set it to an empty value.
  savedDataHome = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", QFile::encodeName(dir.file("home/.local/share")));
  SetProgramFolder(dir.file("prog"));
  QDir().mkpath(dir.file("prog/database"));
  {
    // The schema object lives only in this block, so it is destroyed after the tables are created
    // and before Form37 opens them below.
    TForm37 schema;
    ASSERT_TRUE(schema.CreateTables());
  }
  QStringList lines;
  // Message lines are numbered strings such as "L95". This lets noticeLines recover the number by
  // dropping the first character.
  for (int i = 0; i < 120; ++i) lines << QString("L%1").arg(i);
  MessageTable.assign(lines);

  new TTntForm1;
  // The timer pool, the automatic cycle and the watchdog are all off, so the connect phases move
  // only when driveUntil steps them.
  TntForm1->LMDTimerPool1->setMyEnabled(false);
  TntForm1->cycleByHand = true;
  TntForm1->StopWatchdog();
  TntForm11 = new TTntForm11(TntForm1);
  Form37 = new TForm37;
  ASSERT_TRUE(Form37->OpenTables(nullptr));
}

void ConnectionFixture::TearDown() {
  // Notices are deleted first, then the account window before its parent, the main window.
  for (TTntForm22* n : OpenNotices()) delete n;
  delete TntForm11;
  delete TntForm1;
  delete Form37;
  if (server) {
    EXPECT_EQ(server->stop(), 0);
  }
  qunsetenv("TOLBRIN_SERVER_PORT");
  qunsetenv("TOLBRIN_SERVER_UDP_PORT");
  if (savedDataHome.isNull())
    qunsetenv("XDG_DATA_HOME");
  else
    qputenv("XDG_DATA_HOME", savedDataHome);
  ResetClientState();
}

bool ConnectionFixture::startServer() {
  const QString accounts = dir.file("accounts.json");
  // The seed file is copied so the server works on a private copy in the temporary directory. The
  // copy is then made readable and writable by its owner.
  QFile::copy(QString(TOLBRIN_SOURCE_DIR) + "/standin/seed-accounts.json", accounts);
  QFile(accounts).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  server = std::make_unique<StandinProcess>(QStringList{"--accounts", accounts, "--quiet"});
  // The port variables are set only after the process reports ok. On failure the client keeps
  // whatever ports it had.
  if (!server->ok()) return false;
  qputenv("TOLBRIN_SERVER_PORT", QByteArray::number(server->tcpPort()));
  qputenv("TOLBRIN_SERVER_UDP_PORT", QByteArray::number(server->udpPort()));
  return true;
}

void ConnectionFixture::addAccountRow(int number, const QString& password, bool autoLogin,
                                      bool hideLogin, std::uint8_t proxyType,
                                      const QString& proxyHost, int proxyPort,
                                      const QString& proxyUser, const QString& proxyPassword) {
  LoginRecord rec;
  rec.setServerHost("127.0.0.1");
  rec.setProxyType(proxyType);
  rec.setProxyHost(proxyHost);
  rec.setProxyPort(proxyPort);
  rec.setProxyUser(proxyUser);
  rec.setProxyPassword(proxyPassword);
  rec.setPasswordDigest(DigestOf(password));
  rec.profile().setUserID(number);
  // DBISAMTable1 is the account table the client reads. The stamps and video port start at 0.
  db::Table& user = Form37->DBISAMTable1;
  user.Append();
  user.FieldByName("ID").SetAsInteger(number);
  user.FieldByName("record").SetAsBytes(rec.bytes());
  user.FieldByName("InfoStamp").SetAsInteger(0);
  user.FieldByName("FriendStamp").SetAsInteger(0);
  user.FieldByName("BlackStamp").SetAsInteger(0);
  user.FieldByName("autoLogin").SetAsBoolean(autoLogin);
  user.FieldByName("hideLogin").SetAsBoolean(hideLogin);
  user.FieldByName("videoPort").SetAsInteger(0);
  // Inside this void helper, ASSERT_TRUE ends both the helper and the current test if Post fails.
  // In that case the combo box never gets the entry.
  ASSERT_TRUE(user.Post());
  TntForm11->TntComboBox1->addItem(QString::number(number));
}

void ConnectionFixture::selectAccount(int number) {
  TntForm11->TntComboBox1->setCurrentText(QString::number(number));
  // The change handler is called directly after setting the text, so the row is loaded into memory
  // right away. This requires addAccountRow to have added the number to the combo box first.
  TntForm11->TntComboBox1Change(nullptr);
}

bool ConnectionFixture::driveUntil(const std::function<bool()>& done, int maxMs) {
  QElapsedTimer t;
  t.start();
  // The condition is tested before the time check, so a condition that already holds returns true
  // at once without processing any events.
  while (!done()) {
    if (t.elapsed() > maxMs) return false;
    QCoreApplication::sendPostedEvents();
    // Each pass handles posted events for up to 10 ms, steps one icon cycle when the main window
    // asks for one, and sleeps 2 ms. A 15000 ms bound therefore allows several hundred passes.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (TntForm1 && TntForm1->CycleIcons()) TntForm1->CoolTrayIcon1Cycle();
    QThread::msleep(2);
  }
  return true;
}

bool ConnectionFixture::loggedIn() {
  return Session.state.load() == SessionLoggedIn;
}

QList<int> ConnectionFixture::noticeLines() const {
  QList<int> out;
  // Drops the leading "L" of each notice's label and parses the rest, so "L95" yields 95.
  for (TTntForm22* n : OpenNotices()) out.append(n->TntLabel2->text().mid(1).toInt());
  return out;
}

ConnectionFixture::UdpSeen ConnectionFixture::udpSeen(int number) {
  UdpSeen seen;
  const QStringList r = server->control(QString("udp %1").arg(number));
  if (r.isEmpty()) return seen;
  // For example, "private-port=5000 x short=2 long=1" gives privatePort 5000, shortForms 2 and
  // longForms 1.
  const auto m = QRegularExpression("private-port=(\\d+) .*short=(\\d+) long=(\\d+)").match(r[0]);
  if (!m.hasMatch()) return seen;
  seen.privatePort = m.captured(1).toInt();
  seen.shortForms = m.captured(2).toInt();
  seen.longForms = m.captured(3).toInt();
  return seen;
}
