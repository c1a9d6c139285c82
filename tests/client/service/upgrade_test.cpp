// The online upgrade against a web server of the test's own: the signed description, the
// question, the setup program it describes, and how every end leaves the upgrade item, the
// files and the launcher. The attacks are those of whoever serves the site or sits on its
// plain-HTTP road: a forged or edited description, an old release's genuine files offered as a
// new one, a setup longer than announced, another publisher's key.
#include "client/roles/upgrade.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <thread>

#include "client/l10n/language.h"
#include "client/mainwindow/mainwindow.h"
#include "client/roles/callcontrol.h"
#include "client/seam/features.h"
#include "client/service/servicewindow.h"
#include "client/service/setuplauncher.h"
#include "client/service/upgradeinfo.h"
#include "client/service/upgradewindow.h"
#include "client/store/appstate.h"
#include "client/store/productkey.h"
#include "client/store/programfolder.h"
#include "client/store/versioninfo.h"
#include "client/ui/notices.h"
#include "client/ui/questionbox.h"
#include "platform/net/detachedsignature.h"
#include "platform/net/httpdownload.h"
#include "platform/win/fakeregistry.h"
#include "platform/win/registry.h"
#include "support/ed25519keys.h"
#include "support/httpfixture.h"
#include "support/tempdir.h"

namespace upgrade_test {

enum class Reply { Yes, No, TimeOut };

const QByteArray kSetup = "#!/bin/sh\necho new version > setup-ran\n" + QByteArray(70000, '#');
// An earlier release's setup program, once published and signed as genuinely as the new one.
const QByteArray kOldSetup = "#!/bin/sh\necho old version > setup-ran\n" + QByteArray(60000, '-');

// A description as the publisher writes it, before its signature.
QByteArray DescriptionText(const QString& version, const QString& build, const QByteArray& url,
                           const QByteArray& size, const QByteArray& setup) {
  return "[version]\r\nversion=" + version.toUtf8() + "\r\nbuild=" + build.toUtf8() +
         "\r\nsize=" + size + "\r\nurl=" + url +
         "\r\nsha256=" + QCryptographicHash::hash(setup, QCryptographicHash::Sha256).toHex() +
         "\r\n";
}
// The text with `key`'s signature as its last line.
QByteArray Signed(const TestSigningKey& key, const QByteArray& text) {
  return text + net::kSignatureLine +
         key.sign(net::SignedTextMessage(net::kUpgradeContext, text)).toHex() + "\r\n";
}

class UpgradeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Features();
    // Lines of their own, so that a notice tells which line it shows.
    QStringList lines;
    for (int i = 0; i < 98; ++i) lines << QStringLiteral("line %1").arg(i);
    MessageTable.assign(lines);
    SetProgramFolder(QStringLiteral(TOLBRIN_STAGE_DIR));
    main = new TTntForm1;
    main->LMDTimerPool1->setMyEnabled(false);
    SetProgramFolder(dir.path());
    qputenv("TOLBRIN_WEB_SITE", web.base());
    service = new TForm2;
    Form2 = service;
    SetKey(publisher.publicKeyHex());
    SetSetupLauncher([this](const QString& program, const QString& folder) {
      launched << program;
      launchFolder = folder;
      return true;
    });
    // Answers each question box as the case says, once it shows.
    connect = QObject::connect(&poll, &QTimer::timeout, [this] {
      const QList<TTntForm26*> boxes = OpenQuestionBoxes();
      if (boxes.isEmpty()) return;
      ++asked;
      askedText = boxes.first()->TntLabel1->text();
      if (reply == Reply::Yes) boxes.first()->SpeedButton1Click();
      if (reply == Reply::No) boxes.first()->SpeedButton2Click();
      if (reply == Reply::TimeOut) {
        for (int i = 0; i < TForm2::kQuestionTicks - 1; ++i) TickQuestionBoxes();
        timedOutEarly = OpenQuestionBoxes().isEmpty();
        TickQuestionBoxes();
      }
    });
    poll.start(5);
  }
  void TearDown() override {
    poll.stop();
    QObject::disconnect(connect);
    for (TTntForm22* n : OpenNotices()) delete n;
    delete TntForm28.data();
    delete service.data();
    delete main.data();
    qunsetenv("TOLBRIN_WEB_SITE");
    MessageTable.assign({});
    ResetClientState();
  }

  void SetKey(const QByteArray& hex) {
    win::registry().openKey(win::RegRoot::CurrentUser, ProductKey::kPath, true);
    win::registry().writeString(win::RegRoot::CurrentUser, ProductKey::kPath,
                                QStringLiteral("UpgradeKey"), QString::fromLatin1(hex));
  }
  // The publisher's description of kSetup (or `setup`) on the site.
  void Describe(const QString& version, const QString& build, const QByteArray& url,
                const QByteArray& size = QByteArray::number(kSetup.size()),
                const QByteArray& setup = kSetup) {
    web.set("/upgrade.ini", 200,
            Signed(publisher, DescriptionText(version, build, url, size, setup)));
  }
  // What the upgrade left in the program folder besides the description.
  QStringList Leftovers() const {
    QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    names.removeAll(QStringLiteral("upgrade.ini"));
    return names;
  }
  // Starts the check from the menu and waits until it ends: the upgrade item is enabled
  // again, or a setup was started.
  ::testing::AssertionResult RunCheck() {
    main->N46Click();
    if (!QTest::qWaitFor([this] { return main->N46->isEnabled() || !launched.isEmpty(); }, 15000))
      return ::testing::AssertionFailure() << "the upgrade did not end";
    return ::testing::AssertionSuccess();
  }
  // The message lines shown as notices.
  QList<int> Lines() const {
    QList<int> lines;
    for (TTntForm22* n : OpenNotices())
      for (int line : {75, 76})
        if (n->TntLabel2->text() == MessageLine(line)) lines << line;
    return lines;
  }
  static QString OwnBuild() { return BuildText(CurrentProgramVersion().fileDate); }
  static QString OwnVersion() { return CurrentProgramVersion().shortVersion; }

  win::ScopedFakeRegistry registry;
  TestDir dir;
  HttpFixture web;
  TestSigningKey publisher;
  QPointer<TTntForm1> main;
  QPointer<TForm2> service;
  QTimer poll;
  QMetaObject::Connection connect;
  Reply reply = Reply::Yes;
  int asked = 0;
  QString askedText;
  bool timedOutEarly = false;
  QStringList launched;
  QString launchFolder;
};

TEST(UpgradeDecision, VersionsAndBuildsCompareAsNumbers) {
  const struct {
    const char* version;
    const char* build;
    bool newer;
  } cases[] = {
      {"1.2", "0815", false},                            // the same
      {"1.2", "0901", true},                             // a later build of the same version
      {"1.2", "0000", false},                            // an earlier build
      {"1.10", "0101", true},                            // 1.10 follows 1.9 and 1.2
      {"1.2.0", "0815", false},                          // a trailing .0 is the same version
      {"1.2.1", "0001", true},  {"1.1", "9999", false},  // an older version whatever its build
      {"abc", "9999", false},                            // not a version: counts as 0.00
      {"1.2", "x1", false},                              // not a build: counts as 0000
      {"", "", false},          {" 1.3 ", "0815", true},
  };
  for (const auto& c : cases) {
    UpgradeInfo offered;
    offered.version = QString::fromLatin1(c.version);
    offered.build = QString::fromLatin1(c.build);
    EXPECT_EQ(IsNewerUpgrade(offered, QStringLiteral("1.2"), QStringLiteral("0815")), c.newer)
        << c.version << "/" << c.build;
  }
  UpgradeInfo offered;
  offered.version = QStringLiteral("1.10");
  EXPECT_FALSE(IsNewerUpgrade(offered, QStringLiteral("1.10"), QStringLiteral("0000")));
  offered.version = QStringLiteral("1.9");
  EXPECT_FALSE(IsNewerUpgrade(offered, QStringLiteral("1.10"), QStringLiteral("0000")));
}

TEST(UpgradeDescription, OutsideValuesAreReadWithinTheirLimits) {
  TestDir dir;
  const QString file = dir.write(QStringLiteral("upgrade.ini"),
                                 "[Version]\r\nVERSION=1.23456789\r\nbuild=0901\r\nsize=-5\r\n"
                                 "url=file:///etc/passwd\r\n");
  const UpgradeInfo info = ReadUpgradeInfo(file);
  EXPECT_EQ(info.version, QStringLiteral("1.23456"));  // at most 7 characters
  EXPECT_EQ(info.build, QStringLiteral("0901"));
  EXPECT_EQ(info.size, 0);
  EXPECT_FALSE(SetupAddress(info));
  const UpgradeInfo none = ReadUpgradeInfo(dir.file(QStringLiteral("missing.ini")));
  EXPECT_EQ(none.version, QStringLiteral("0.00"));
  EXPECT_EQ(none.build, QStringLiteral("0000"));
  EXPECT_TRUE(none.url.isEmpty());
  for (const char* url : {"http://example.org/setup", "HTTPS://example.org/a/setup"}) {
    UpgradeInfo i;
    i.url = QString::fromLatin1(url);
    EXPECT_TRUE(SetupAddress(i)) << url;
  }
  for (const char* url : {"ftp://example.org/setup", "/setup", "setup", "javascript:x", ""}) {
    UpgradeInfo i;
    i.url = QString::fromLatin1(url);
    EXPECT_FALSE(SetupAddress(i)) << url;
  }
  const QByteArray hash = QCryptographicHash::hash("x", QCryptographicHash::Sha256);
  const struct {
    QByteArray line;
    QByteArray sha256;
  } hashes[] = {
      {"sha256=" + hash.toHex(), hash},
      {"SHA256 = " + hash.toHex().toUpper(), hash},
      {"sha256=" + hash.toHex().left(63), {}},
      {"sha256=" + hash.toHex() + "0", {}},
      {"sha256=" + hash.toHex().left(62) + "zz", {}},
      {"sha256=", {}},
  };
  for (const auto& h : hashes) {
    const QString f =
        dir.write(QStringLiteral("h.ini"), "[version]\nversion=1.0\n" + h.line + "\n");
    EXPECT_EQ(ReadUpgradeInfo(f).sha256, h.sha256) << h.line.constData();
  }
}

// The description counts as the bytes whose signature was checked. Here the file is a pipe whose
// writer answers a first reader with the signed description and any later one with another
// description, unsigned: a reader that opens the file again after the check gets that one.
TEST(UpgradeDescription, WhatIsReadIsWhatWasVerified) {
  TestDir dir;
  const TestSigningKey publisher;
  const QString file = dir.file(QStringLiteral("upgrade.ini"));
  const QByteArray path = QFile::encodeName(file);
  ASSERT_EQ(::mkfifo(path.constData(), 0600), 0);
  const QByteArray verified =
      Signed(publisher, DescriptionText("1.5", "0100", "http://127.0.0.1/setup", "70000", kSetup));
  const QByteArray other = DescriptionText("9.9", "9999", "http://127.0.0.1/other", "5", "x");
  // The second round starts once the first reader has closed the pipe, so that it never reads
  // both descriptions as one.
  const int closes = ::inotify_init1(IN_CLOEXEC);
  ASSERT_GE(closes, 0);
  ASSERT_GE(::inotify_add_watch(closes, path.constData(), IN_CLOSE_NOWRITE), 0);
  std::atomic<bool> done = false;
  std::thread writer([&] {
    for (int round = 0; round < 100; ++round) {
      // Each open waits for a reader: the description's reader, or once it has returned, the
      // test's own below.
      const int fd = ::open(path.constData(), O_WRONLY | O_CLOEXEC);
      if (fd < 0) return;
      const QByteArray& bytes = round == 0 ? verified : other;
      (void)!::write(fd, bytes.constData(), static_cast<size_t>(bytes.size()));
      ::close(fd);
      if (done) return;
      char event[sizeof(inotify_event) + NAME_MAX + 1];
      if (::read(closes, event, sizeof event) <= 0) return;
      if (done) return;
    }
  });
  const std::optional<UpgradeInfo> info = ReadSignedUpgradeInfo(file, publisher.publicKey());
  done = true;
  // The reader for the writer's last round.
  const int drain = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  writer.join();
  if (drain >= 0) ::close(drain);
  ::close(closes);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->version, QStringLiteral("1.5"));
  EXPECT_EQ(info->build, QStringLiteral("0100"));
  EXPECT_EQ(info->url, QStringLiteral("http://127.0.0.1/setup"));
  EXPECT_EQ(info->sha256, QCryptographicHash::hash(kSetup, QCryptographicHash::Sha256));
}

TEST_F(UpgradeTest, NoNewerVersionAsksNothing) {
  const struct {
    QString version, build;
  } cases[] = {
      {OwnVersion(), OwnBuild()},
      {OwnVersion() + QStringLiteral(".0"), OwnBuild()},
      {QStringLiteral("abc"), QStringLiteral("9999")},
      {QStringLiteral("1.1"), QStringLiteral("9999")},
      {OwnVersion(), QStringLiteral("0000")},
  };
  for (const auto& c : cases) {
    for (TTntForm22* n : OpenNotices()) delete n;
    Describe(c.version, c.build, web.base() + "/setup");
    ASSERT_TRUE(RunCheck()) << c.version.toStdString();
    EXPECT_EQ(asked, 0) << c.version.toStdString();
    EXPECT_EQ(Lines(), QList<int>{76}) << c.version.toStdString();
    EXPECT_TRUE(main->N46->isEnabled());
    EXPECT_EQ(web.requestsFor("/setup"), 0);
  }
  EXPECT_TRUE(launched.isEmpty());
}

TEST_F(UpgradeTest, ANewerVersionIsAskedForAndNoOrSilenceEndsIt) {
  const struct {
    QString version, build;
    Reply reply;
  } cases[] = {
      {OwnVersion(), QStringLiteral("9999"), Reply::No},
      {QStringLiteral("1.10"), QStringLiteral("0101"), Reply::No},
      {QStringLiteral("9.0"), QStringLiteral("0101"), Reply::TimeOut},
  };
  for (const auto& c : cases) {
    asked = 0;
    reply = c.reply;
    Describe(c.version, c.build, web.base() + "/setup");
    ASSERT_TRUE(RunCheck());
    EXPECT_EQ(asked, 1) << c.version.toStdString();
    EXPECT_EQ(askedText, MessageLine(87));
    EXPECT_TRUE(Lines().isEmpty());
    EXPECT_TRUE(main->N46->isEnabled());
    EXPECT_EQ(web.requestsFor("/setup"), 0);
  }
  // The last one answered only at the end of its countdown.
  EXPECT_FALSE(timedOutEarly);
  EXPECT_TRUE(launched.isEmpty());
}

// A description the publisher did not sign as it stands asks nothing and fetches nothing.
TEST_F(UpgradeTest, OnlyThePublishersOwnDescriptionIsOffered) {
  const QByteArray url = web.base() + "/setup";
  const QByteArray size = QByteArray::number(kSetup.size());
  const QByteArray text =
      DescriptionText(QStringLiteral("9.0"), QStringLiteral("0101"), url, size, kSetup);
  const QByteArray good = Signed(publisher, text);
  // The earlier release's genuine description, and the same with its version raised.
  const QByteArray old =
      Signed(publisher, DescriptionText(QStringLiteral("0.1"), QStringLiteral("0101"), url,
                                        QByteArray::number(kOldSetup.size()), kOldSetup));
  QByteArray raisedOld = old;
  raisedOld.replace("version=0.1", "version=9.0");
  QByteArray flippedSignature = good;
  const qsizetype hexAt = flippedSignature.indexOf(net::kSignatureLine) + 10;
  flippedSignature[hexAt] = flippedSignature[hexAt] == '0' ? '1' : '0';
  QByteArray otherSetup = good;
  otherSetup.replace(QCryptographicHash::hash(kSetup, QCryptographicHash::Sha256).toHex(),
                     QCryptographicHash::hash(kOldSetup, QCryptographicHash::Sha256).toHex());
  QByteArray noHash = text;
  noHash.replace(noHash.indexOf("sha256="), 71, "");
  QByteArray badHash = text;
  badHash.replace("sha256=", "sha256=0");
  const TestSigningKey other;
  // The same text signed as a file is, without the description's context.
  const QByteArray withoutContext =
      text + net::kSignatureLine + publisher.sign(text).toHex() + "\r\n";
  const struct {
    const char* name;
    QByteArray served;
    QByteArray key;  // the client's setting
  } cases[] = {
      {"no signature", text, publisher.publicKeyHex()},
      {"an old description raised to 9.0", raisedOld, publisher.publicKeyHex()},
      {"another setup's hash", otherSetup, publisher.publicKeyHex()},
      {"a flipped signature digit", flippedSignature, publisher.publicKeyHex()},
      {"a line after the signature", good + "[version]\r\nversion=9.9\r\n",
       publisher.publicKeyHex()},
      {"a line before it", "[version]\r\nurl=http://127.0.0.1:9/x\r\n" + good,
       publisher.publicKeyHex()},
      {"a version line added",
       good.left(good.indexOf(net::kSignatureLine)) + "version=9.9\r\n" +
           good.mid(good.indexOf(net::kSignatureLine)),
       publisher.publicKeyHex()},
      {"signed without the hash", Signed(publisher, noHash), publisher.publicKeyHex()},
      {"signed with a malformed hash", Signed(publisher, badHash), publisher.publicKeyHex()},
      {"signed as a file is", withoutContext, publisher.publicKeyHex()},
      {"another publisher's key", Signed(other, text), publisher.publicKeyHex()},
      {"signed, but the client holds another key", good, other.publicKeyHex()},
      {"signed, but the client holds no key", good, QByteArray()},
      {"more than a description can be", good + QByteArray(kUpgradeInfoLimit, ';'),
       publisher.publicKeyHex()},
  };
  web.set("/setup", 200, kSetup);
  for (const auto& c : cases) {
    for (TTntForm22* n : OpenNotices()) delete n;
    asked = 0;
    SetKey(c.key);
    web.set("/upgrade.ini", 200, c.served);
    ASSERT_TRUE(RunCheck()) << c.name;
    EXPECT_EQ(asked, 0) << c.name;
    EXPECT_EQ(Lines(), QList<int>{75}) << c.name;
    EXPECT_TRUE(main->N46->isEnabled()) << c.name;
    EXPECT_EQ(web.requestsFor("/setup"), 0) << c.name;
    EXPECT_FALSE(TntForm28 && TntForm28->isVisible()) << c.name;
  }
  // The good one, under the right key, is offered.
  SetKey(publisher.publicKeyHex());
  reply = Reply::No;
  web.set("/upgrade.ini", 200, good);
  ASSERT_TRUE(RunCheck());
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(launched.isEmpty());
}

// The genuine description of the new release, but other bytes at its address: an older release's
// setup (genuinely published once), an edited one, a short or empty one. Nothing of them runs or
// stays.
TEST_F(UpgradeTest, OnlyTheDescribedSetupStarts) {
  QByteArray flipped = kSetup;
  flipped[10] = static_cast<char>(flipped[10] ^ 1);
  const struct {
    const char* name;
    QByteArray served;
    int status;
    QByteArray size;  // announced
  } cases[] = {
      {"the old release's setup", kOldSetup, 200, QByteArray::number(kSetup.size())},
      {"the old setup where its own size is announced", kOldSetup, 200,
       QByteArray::number(kOldSetup.size())},
      {"a flipped byte", flipped, 200, QByteArray::number(kSetup.size())},
      {"one byte short", kSetup.chopped(1), 200, QByteArray::number(kSetup.size())},
      {"an empty setup", QByteArray(), 200, QByteArray::number(kSetup.size())},
      {"the setup missing", kSetup, 404, QByteArray::number(kSetup.size())},
  };
  for (const auto& c : cases) {
    for (TTntForm22* n : OpenNotices()) delete n;
    asked = 0;
    Describe(QStringLiteral("1.10"), QStringLiteral("0101"), web.base() + "/setup", c.size);
    web.set("/setup", c.status, c.served);
    ASSERT_TRUE(RunCheck()) << c.name;
    EXPECT_EQ(asked, 1) << c.name;
    EXPECT_EQ(Lines(), QList<int>{75}) << c.name;
    EXPECT_TRUE(main->N46->isEnabled()) << c.name;
    EXPECT_EQ(Leftovers(), QStringList()) << c.name;
    EXPECT_FALSE(TntForm28 && TntForm28->isVisible()) << c.name;
    EXPECT_FALSE(Quitting.load()) << c.name;
  }
  EXPECT_TRUE(launched.isEmpty());
}

// A server that sends more than announced is cut off at the announced size, while it still
// sends (the answer never ends by itself here), and nothing of it stays on disk.
TEST_F(UpgradeTest, ASetupLongerThanAnnouncedIsStoppedAndRemoved) {
  const QByteArray longSetup = kSetup + QByteArray(8 * 1024 * 1024, 'x');
  const struct {
    const char* name;
    qint64 announced;
    QByteArray setup;  // what the description names
  } cases[] = {
      {"1000 bytes announced", 1000, kSetup},
      {"the exact size of the real setup", kSetup.size(), kSetup},
      {"nothing announced", 0, kSetup},
  };
  for (const auto& c : cases) {
    for (TTntForm22* n : OpenNotices()) delete n;
    Describe(QStringLiteral("1.10"), QStringLiteral("0101"), web.base() + "/setup",
             QByteArray::number(c.announced), c.setup);
    // The full length in the head; the body stalls only after 8 MB more than the setup.
    web.set("/setup", HttpFixture::Answer{200, longSetup + "tail", longSetup.size()});
    qint64 most = 0;
    const QMetaObject::Connection seen =
        QObject::connect(service->HTTPGet2, &net::HttpDownload::progress,
                         [&most](qint64 n) { most = qMax(most, n); });
    ASSERT_TRUE(RunCheck()) << c.name;
    QObject::disconnect(seen);
    EXPECT_LE(most, c.announced) << c.name;
    EXPECT_EQ(Lines(), QList<int>{75}) << c.name;
    EXPECT_EQ(Leftovers(), QStringList()) << c.name;
    EXPECT_FALSE(service->HTTPGet2->running()) << c.name;
    EXPECT_TRUE(main->N46->isEnabled()) << c.name;
  }
  EXPECT_TRUE(launched.isEmpty());
}

TEST_F(UpgradeTest, AnAddressOffTheWebIsNeverFetched) {
  Describe(QStringLiteral("1.10"), QStringLiteral("0101"), "file:///etc/passwd");
  ASSERT_TRUE(RunCheck());
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Lines(), QList<int>{75});
  EXPECT_TRUE(main->N46->isEnabled());
  EXPECT_FALSE(QFile::exists(TForm2::SetupFile()));
  EXPECT_EQ(web.requests().size(), 1);  // upgrade.ini alone
  EXPECT_TRUE(launched.isEmpty());
}

TEST_F(UpgradeTest, AVerifiedSetupStartsAsTheProgramCloses) {
  Describe(QStringLiteral("1.10"), QStringLiteral("0101"), web.base() + "/files/setup");
  web.set("/files/setup", 200, kSetup);
  ASSERT_TRUE(RunCheck());
  EXPECT_EQ(asked, 1);
  ASSERT_EQ(launched, QStringList{TForm2::SetupFile()});
  EXPECT_EQ(launchFolder, dir.path());
  EXPECT_TRUE(Lines().isEmpty());
  // The item stays off: the program is on its way out.
  EXPECT_FALSE(main->N46->isEnabled());
  EXPECT_TRUE(Quitting.load());
  EXPECT_EQ(dir.read(QStringLiteral("setup")), kSetup);
  EXPECT_TRUE(QFile::permissions(TForm2::SetupFile()).testFlag(QFile::ExeOwner));
  EXPECT_EQ(Leftovers(), QStringList{QStringLiteral("setup")});
  EXPECT_FALSE(TntForm28 && TntForm28->isVisible());
  // What the request said about itself.
  ASSERT_FALSE(web.requests().isEmpty());
  EXPECT_TRUE(web.requests().first().toLower().contains("user-agent: utilmind httpget"));
}

// A call that is still up puts the close off: the setup waits for the program's end.
class CallStillUp : public CallControl {
 public:
  int PeerPlayerCount() override { return 1; }
};

TEST_F(UpgradeTest, TheSetupWaitsForAClosePutOffByACall) {
  CallStillUp call;
  Role<CallControl>::Set(&call);
  Describe(QStringLiteral("1.10"), QStringLiteral("0101"), web.base() + "/setup");
  web.set("/setup", 200, kSetup);
  main->N46Click();
  ASSERT_TRUE(QTest::qWaitFor([this] { return Quitting.load(); }, 15000));
  QCoreApplication::processEvents();
  EXPECT_TRUE(launched.isEmpty());
  EXPECT_FALSE(main->N46->isEnabled());
  EXPECT_TRUE(Lines().isEmpty());
  // The put-off close ends the program; only now does the setup start, once.
  delete main.data();
  EXPECT_EQ(launched, QStringList{TForm2::SetupFile()});
}

TEST_F(UpgradeTest, ClosingTheProgressWindowGivesTheDownloadUp) {
  Describe(QStringLiteral("1.10"), QStringLiteral("0101"), web.base() + "/setup");
  web.set("/setup", HttpFixture::Answer{200, kSetup, 2000});
  main->N46Click();
  ASSERT_TRUE(QTest::qWaitFor([] { return TntForm28 && TntForm28->Position() > 0; }, 15000));
  EXPECT_TRUE(TntForm28->isVisible());
  EXPECT_EQ(TntForm28->Scale(), kSetup.size());
  EXPECT_EQ(TntForm28->TntLabel6->text(),
            QString::number(TntForm28->Position()) + "/" + QString::number(kSetup.size()));
  EXPECT_EQ(TntForm28->TntStaticText3->text(), QStringLiteral("1.10"));
  EXPECT_EQ(TntForm28->TntStaticText1->text(), OwnVersion());
  EXPECT_FALSE(main->N46->isEnabled());
  TntForm28->close();
  EXPECT_TRUE(main->N46->isEnabled());
  EXPECT_FALSE(QFile::exists(TForm2::SetupFile()));
  EXPECT_TRUE(Lines().isEmpty());
  QCoreApplication::processEvents();
  EXPECT_TRUE(launched.isEmpty());
  EXPECT_EQ(Leftovers(), QStringList());
}

TEST_F(UpgradeTest, TheProgressWindowStartsAtZeroOfTheAnnouncedSize) {
  const struct {
    QByteArray size;
    const char* label;
  } cases[] = {{"70000", "0/70000"}, {"", "0/0"}, {"-5", "0/0"}};
  for (const auto& c : cases) {
    Describe(QStringLiteral("1.10"), QStringLiteral("0101"), web.base() + "/setup", c.size);
    // Headers only: nothing of the body arrives.
    web.set("/setup", HttpFixture::Answer{200, kSetup, 0});
    main->N46Click();
    ASSERT_TRUE(QTest::qWaitFor([] { return TntForm28 && TntForm28->isVisible(); }, 15000));
    EXPECT_EQ(TntForm28->TntLabel6->text(), QString::fromLatin1(c.label));
    EXPECT_EQ(TntForm28->TntProgressBar1->value(), 0);
    delete TntForm28.data();
    service->AbandonDownload();
    delete service.data();
    service = new TForm2;
    Form2 = service;
    main->N46->setEnabled(true);
  }
}

TEST_F(UpgradeTest, TheLoginRefusalOffersTheCheckOnlyWhileNoneRuns) {
  Describe(OwnVersion(), OwnBuild(), web.base() + "/setup");
  main->N46->setEnabled(false);
  Role<Upgrade>::Get().Offer();
  QCoreApplication::processEvents();
  EXPECT_EQ(web.requestsFor("/upgrade.ini"), 0);
  main->N46->setEnabled(true);
  Role<Upgrade>::Get().Offer();
  EXPECT_FALSE(main->N46->isEnabled());
  ASSERT_TRUE(QTest::qWaitFor([this] { return main->N46->isEnabled(); }, 15000));
  EXPECT_EQ(web.requestsFor("/upgrade.ini"), 1);
  EXPECT_EQ(Lines(), QList<int>{76});
}

TEST_F(UpgradeTest, AFailedDescriptionEndsWithLine75) {
  for (const auto& [status, body] : {std::pair<int, QByteArray>{404, "no"}, {200, ""}}) {
    for (TTntForm22* n : OpenNotices()) delete n;
    web.set("/upgrade.ini", status, body);
    ASSERT_TRUE(RunCheck());
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(Lines(), QList<int>{75}) << status;
    EXPECT_TRUE(main->N46->isEnabled());
  }
}

}  // namespace upgrade_test
