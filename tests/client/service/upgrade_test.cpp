// The online upgrade against a web server of the test's own: the description, the question,
// the signed setup program, and how every end leaves the upgrade item, the files and the
// launcher.
#include "client/roles/upgrade.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QTimer>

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
#include "platform/win/fakeregistry.h"
#include "platform/win/registry.h"
#include "support/ed25519keys.h"
#include "support/httpfixture.h"
#include "support/tempdir.h"

namespace upgrade_test {

enum class Reply { Yes, No, TimeOut };

const QByteArray kSetup = "#!/bin/sh\necho new version > setup-ran\n" + QByteArray(70000, '#');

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
  void Describe(const QString& version, const QString& build, const QByteArray& url,
                const QByteArray& size = QByteArray::number(kSetup.size())) {
    web.set("/upgrade.ini", 200,
            "[version]\r\nversion=" + version.toUtf8() + "\r\nbuild=" + build.toUtf8() +
                "\r\nsize=" + size + "\r\nurl=" + url + "\r\n");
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

TEST_F(UpgradeTest, OnlyAProperlySignedSetupStarts) {
  QByteArray flipped = kSetup;
  flipped[10] = static_cast<char>(flipped[10] ^ 1);
  const TestSigningKey other;
  const struct {
    const char* name;
    QByteArray servedSetup;
    std::optional<QByteArray> signature;  // nullopt: no signature file (404)
    int setupStatus;
    QByteArray key;
  } cases[] = {
      {"another key's signature", kSetup, other.sign(kSetup), 200, publisher.publicKeyHex()},
      {"a flipped byte", flipped, publisher.sign(kSetup), 200, publisher.publicKeyHex()},
      {"no signature", kSetup, std::nullopt, 200, publisher.publicKeyHex()},
      {"an empty setup", QByteArray(), publisher.sign(QByteArray()), 200, publisher.publicKeyHex()},
      {"the setup missing", kSetup, publisher.sign(kSetup), 404, publisher.publicKeyHex()},
      {"no publisher key", kSetup, publisher.sign(kSetup), 200, QByteArray()},
  };
  for (const auto& c : cases) {
    for (TTntForm22* n : OpenNotices()) delete n;
    asked = 0;
    SetKey(c.key);
    Describe(QStringLiteral("1.10"), QStringLiteral("0101"), web.base() + "/setup");
    web.set("/setup", c.setupStatus, c.servedSetup);
    if (c.signature)
      web.set("/setup.sig", 200, *c.signature);
    else
      web.set("/setup.sig", 404, "none");
    ASSERT_TRUE(RunCheck()) << c.name;
    EXPECT_EQ(asked, 1) << c.name;
    EXPECT_EQ(Lines(), QList<int>{75}) << c.name;
    EXPECT_TRUE(main->N46->isEnabled()) << c.name;
    EXPECT_FALSE(QFile::exists(TForm2::SetupFile())) << c.name;
    EXPECT_FALSE(QFile::exists(TForm2::SignatureFile())) << c.name;
    EXPECT_FALSE(TntForm28 && TntForm28->isVisible()) << c.name;
    EXPECT_FALSE(Quitting.load()) << c.name;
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
  web.set("/files/setup.sig", 200, publisher.sign(kSetup));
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
  EXPECT_FALSE(QFile::exists(TForm2::SignatureFile()));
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
  web.set("/setup.sig", 200, publisher.sign(kSetup));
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
  web.set("/setup.sig", 200, publisher.sign(kSetup));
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
  EXPECT_EQ(web.requestsFor("/setup.sig"), 0);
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
