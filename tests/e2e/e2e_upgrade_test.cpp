// A client the server refuses as too old upgrades itself: it fetches the description from the
// product site by itself, asks, downloads the signed setup program, closes and starts it.
#include <QFile>
#include <QTest>
#include <QThread>
#include <future>

#include "e2efixture.h"
#include "platform/win/fileregistry.h"
#include "support/ed25519keys.h"
#include "support/httpfixture.h"

namespace {

// The product site on a thread of its own: the test waits on the driver while the client
// downloads.
class SiteThread : public QThread {
 public:
  SiteThread(QByteArray setup, QByteArray signature)
      : setup_(std::move(setup)), signature_(std::move(signature)) {}
  ~SiteThread() override {
    quit();
    wait();
  }
  // The site's address once it listens.
  QByteArray Start() {
    start();
    return base_.get_future().get();
  }

 protected:
  void run() override {
    HttpFixture web;
    const QByteArray base = web.base();
    web.set("/upgrade.ini", 200,
            "[version]\r\nversion=9.0\r\nbuild=0101\r\nsize=" + QByteArray::number(setup_.size()) +
                "\r\nurl=" + base + "/download/setup\r\n");
    web.set("/download/setup", 200, setup_);
    web.set("/download/setup.sig", 200, signature_);
    base_.set_value(base);
    exec();
  }

 private:
  QByteArray setup_, signature_;
  std::promise<QByteArray> base_;
};

class E2eUpgrade : public E2eTest {
 protected:
  void SetUp() override {
    marker_ = File("setup-ran");
    setup_ = "#!/bin/sh\necho \"$PWD\" > '" + marker_.toUtf8() + "'\n";
    site_ = std::make_unique<SiteThread>(setup_, publisher_.sign(setup_));
    siteBase_ = site_->Start();
    E2eTest::SetUp();
  }
  QStringList StandinArguments() const override { return {"--min-version", "9.0"}; }
  QProcessEnvironment ClientEnvironment(const QString& name) const override {
    QProcessEnvironment env;
    if (name == QLatin1String("a")) env.insert("TOLBRIN_WEB_SITE", QString::fromLatin1(siteBase_));
    return env;
  }
  void PrepareClient(const QString& name, const QString& root) override {
    if (name != QLatin1String("a")) return;
    win::FileRegistry registry(root + "/registry");
    registry.openKey(win::RegRoot::CurrentUser, "\\Software\\Tolbrin", true);
    registry.writeString(win::RegRoot::CurrentUser, "\\Software\\Tolbrin", "UpgradeKey",
                         QString::fromLatin1(publisher_.publicKeyHex()));
  }

  TestSigningKey publisher_;
  QString marker_;
  QByteArray setup_;
  std::unique_ptr<SiteThread> site_;
  QByteArray siteBase_;
};

TEST_F(E2eUpgrade, ARefusedClientFetchesVerifiesAndStartsTheNewSetup) {
  ASSERT_TRUE(CancelWizard(A()));
  ASSERT_TRUE(WaitShown(A(), "TntForm11", true, kLoginMs));
  for (const QJsonObject& step :
       {Cmd("type_text", {{"path", "TntForm11/TntComboBox1/QLineEdit"}, {"text", "10001"}}),
        Cmd("set_text", {{"path", "TntForm11/TntEdit1"}, {"text", "tolbrin1"}}),
        Cmd("click", {{"path", "TntForm11/TntButton1"}})})
    Value(A(), step);
  // The refusal starts the check by itself; its question waits for the answer.
  ASSERT_TRUE(WaitShown(A(), "TntForm26", true, kLoginMs));
  EXPECT_FALSE(Value(A(), Cmd("find", {{"path", "TntForm1/N46"}}))["enabled"].toBool(true));
  Value(A(), Cmd("click", {{"path", "TntForm26/SpeedButton1"}}));
  // The program closes and the verified setup runs in the program folder.
  ASSERT_TRUE(A().WaitForExit(30000)) << A().Output().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([this] { return QFile::exists(marker_); }, 15000))
      << A().Output().toStdString();
  QFile marker(marker_);
  ASSERT_TRUE(marker.open(QIODevice::ReadOnly));
  EXPECT_EQ(marker.readAll().trimmed(), (A().Root() + "/prog").toUtf8());
  QFile setup(A().Root() + "/prog/setup");
  ASSERT_TRUE(setup.open(QIODevice::ReadOnly));
  EXPECT_EQ(setup.readAll(), setup_);
  EXPECT_FALSE(QFile::exists(A().Root() + "/prog/setup.sig"));
}

}  // namespace
