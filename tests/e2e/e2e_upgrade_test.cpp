// A client the server refuses as too old upgrades itself: it fetches the description from the
// product site by itself, asks, downloads the setup program the description names, closes and
// starts it. The site is published as a publisher would, with the publisher's tool: its key,
// its signed description.
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <functional>
#include <future>

#include "e2efixture.h"
#include "platform/win/fileregistry.h"
#include "support/httpfixture.h"

namespace {

// The product site on a thread of its own: the test waits on the driver while the client
// downloads.
class SiteThread : public QThread {
 public:
  // `describe` makes the description once the site's address is known.
  SiteThread(QByteArray setup, std::function<QByteArray(const QByteArray& url)> describe)
      : setup_(std::move(setup)), describe_(std::move(describe)) {}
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
    web.set("/upgrade.ini", 200, describe_(base + "/download/setup"));
    web.set("/download/setup", 200, setup_);
    base_.set_value(base);
    exec();
  }

 private:
  QByteArray setup_;
  std::function<QByteArray(const QByteArray&)> describe_;
  std::promise<QByteArray> base_;
};

class E2eUpgrade : public E2eTest {
 protected:
  void SetUp() override {
    marker_ = File("setup-ran");
    setup_ = "#!/bin/sh\necho \"$PWD\" > '" + marker_.toUtf8() + "'\n";
    // The publisher's key and, for the setup, the description the site serves.
    publicKey_ = Sign({"new-key", File("publisher.pem")}).trimmed();
    ASSERT_EQ(publicKey_.size(), 64) << publicKey_.constData();
    QFile setupFile(File("published-setup"));
    ASSERT_TRUE(setupFile.open(QIODevice::WriteOnly) && setupFile.write(setup_) == setup_.size());
    setupFile.close();
    site_ = std::make_unique<SiteThread>(setup_, [this](const QByteArray& url) {
      return Sign({"describe", File("publisher.pem"), File("published-setup"), "9.0", "0101",
                   QString::fromLatin1(url)});
    });
    siteBase_ = site_->Start();
    ASSERT_TRUE(siteBase_.startsWith("http://127.0.0.1:"));
    E2eTest::SetUp();
  }
  // What the publisher's tool printed; empty when it failed.
  static QByteArray Sign(const QStringList& arguments) {
    QProcess tool;
    tool.start(QStringLiteral(TOLBRIN_TOOLS_DIR "/tolbrin-sign-upgrade"), arguments);
    if (!tool.waitForFinished(30000) || tool.exitStatus() != QProcess::NormalExit ||
        tool.exitCode() != 0)
      return {};
    return tool.readAllStandardOutput();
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
                         QString::fromLatin1(publicKey_));
  }

  QByteArray publicKey_;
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
}

}  // namespace
