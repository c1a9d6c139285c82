#include "client/service/servicewindow.h"

#include <QCoreApplication>
#include <QFile>
#include <memory>

#include "client/l10n/language.h"
#include "client/roles/upgrademenuitem.h"
#include "client/seam/debuglog.h"
#include "client/seam/mainwindowparts.h"
#include "client/seam/role.h"
#include "client/service/setuplauncher.h"
#include "client/service/upgradewindow.h"
#include "client/store/productkey.h"
#include "client/store/programfolder.h"
#include "client/store/versioninfo.h"
#include "client/store/websites.h"
#include "client/ui/notices.h"
#include "client/ui/questionbox.h"
#include "platform/net/httpdownload.h"

QPointer<TForm2> Form2;

void EnableUpgradeItem() {
  Role<UpgradeMenuItem>::Get().EnableUpgradeItem();
}

TForm2::TForm2(QWidget* parent) : TTntForm(QStringLiteral("Form2"), parent) {
  setWindowTitle(QString::fromLatin1(win::kInstanceMarkerTitle));
  // A second start posts its message here; the running instance takes no action on it.
  connect(&marker_, &win::InstanceMarker::messageReceived, this,
          [this](unsigned msg, quintptr, qintptr) {
            ++pings_;
            qInfo("service window: message %u from another start", msg);
          });
  marker_.listen(QString::fromLatin1(win::kInstanceMarkerTitle));
  HTTPGet1 = net::createHttpDownload(this).release();
  HTTPGet1->setObjectName(QStringLiteral("HTTPGet1"));
  HTTPGet2 = net::createHttpDownload(this).release();
  HTTPGet2->setObjectName(QStringLiteral("HTTPGet2"));
  connect(HTTPGet1, &net::HttpDownload::done, this, &TForm2::HTTPGet1DoneFile);
  connect(HTTPGet1, &net::HttpDownload::error, this, &TForm2::HTTPGet1Error);
  connect(HTTPGet1, &net::HttpDownload::progress, this, &TForm2::HTTPGet1Progress);
  connect(HTTPGet2, &net::HttpDownload::done, this, &TForm2::HTTPGet2DoneFile);
  connect(HTTPGet2, &net::HttpDownload::error, this, &TForm2::HTTPGet2Error);
  connect(HTTPGet2, &net::HttpDownload::progress, this, &TForm2::HTTPGet2Progress);
  FormCreate();
}

TForm2::~TForm2() = default;

void TForm2::FormCreate() {
  AutoRunner1.Load();
}

QString TForm2::UpgradeIniFile() {
  return ProgramFolder() + QStringLiteral("/upgrade.ini");
}
QString TForm2::SetupFile() {
  return ProgramFolder() + QStringLiteral("/setup");
}

bool TForm2::StartUpgradeCheck() {
  if (HTTPGet1->running() || fetching_) return false;
  const QUrl url(QString::fromUtf8(ProductPage("/upgrade.ini")));
  HTTPGet1->setSizeLimit(kUpgradeInfoLimit);
  if (!HTTPGet1->start(url, UpgradeIniFile())) {
    DebugLog(QStringLiteral("upgrade: cannot fetch ") + url.toString());
    return false;
  }
  return true;
}

void TForm2::HTTPGet1Error() {
  ShowNoticeLine(75);
  EnableUpgradeItem();
}

void TForm2::HTTPGet1DoneFile(qint64 bytes) {
  if (bytes == 0) {
    HTTPGet1Error();
    return;
  }
  const ProgramVersion own = CurrentProgramVersion();
  const QString ownBuild = BuildText(own.fileDate);
  // Only the publisher's own description counts: what it says of the setup (its version, build,
  // size, address and hash) is what the publisher signed together, so an older setup cannot
  // be announced as a newer one, and a forged description asks nothing.
  const QByteArray key = ProductKey::existing().upgradeKey();
  const std::optional<UpgradeInfo> signedInfo = ReadSignedUpgradeInfo(UpgradeIniFile(), key);
  if (!signedInfo) {
    DebugLog(key.isEmpty() ? QStringLiteral("upgrade: no publisher key, description refused")
                           : QStringLiteral("upgrade: the description is not the publisher's"));
    HTTPGet1Error();
    return;
  }
  const UpgradeInfo& offered = *signedInfo;
  if (!IsNewerUpgrade(offered, own.shortVersion, ownBuild)) {
    ShowNoticeLine(76);
    EnableUpgradeItem();
    return;
  }
  // The question waits in a loop of its own, in which the program may end.
  const QPointer<TForm2> self(this);
  const int answer = AskYesNo(nullptr, MessageLine(87), MessageLine(0), kQuestionTicks);
  if (!self) return;
  if (answer != TTntForm26::kYes) {
    EnableUpgradeItem();
    return;
  }
  const std::optional<QUrl> url = SetupAddress(offered);
  if (!url) {
    // Only the web is a place to fetch a program from; a file or other address is refused.
    DebugLog(QStringLiteral("upgrade: refused setup address ") + offered.url);
    EndUpgrade(75);
    return;
  }
  offered_ = offered;
  if (!TntForm28) TntForm28 = new TTntForm28;
  TntForm28->ShowVersions(own.shortVersion, ownBuild, offered.version, offered.build);
  TntForm28->SetPosition(0);
  TntForm28->SetScale(offered.size);
  TntForm28->showNormal();
  TntForm28->raise();
  TntForm28->activateWindow();
  fetching_ = true;
  // A server that sends more than the description says is cut off at that byte.
  HTTPGet2->setSizeLimit(offered.size);
  if (!HTTPGet2->start(*url, SetupFile())) EndUpgrade(75);
}

void TForm2::HTTPGet2Progress(qint64 bytes) {
  if (fetching_ && TntForm28) TntForm28->SetPosition(bytes);
}

void TForm2::HTTPGet2Error() {
  EndUpgrade(75);
}

void TForm2::HTTPGet2DoneFile(qint64 bytes) {
  if (bytes == 0 || !fetching_) {
    EndUpgrade(75);
    return;
  }
  VerifyAndStart();
}

void TForm2::VerifyAndStart() {
  if (!IsDescribedSetup(SetupFile(), offered_)) {
    DebugLog(QStringLiteral("upgrade: the setup is not the one the description names"));
    EndUpgrade(75);
    return;
  }
  fetching_ = false;
  // Checked: now it may run.
  QFile::setPermissions(SetupFile(),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  if (TntForm28) TntForm28->close();
  StartSetupOnceClosed();
}

void TForm2::StartSetupOnceClosed() {
  auto started = std::make_shared<bool>(false);
  auto start = [started, program = SetupFile(), folder = ProgramFolder()] {
    if (*started) return;
    *started = true;
    if (!LaunchSetup(program, folder))
      DebugLog(QStringLiteral("upgrade: the setup program did not start"));
  };
  // The exit item's own road (it closes the main window), so that everything the close saves
  // is saved. While a call ends first the close is put off; the setup then waits for the
  // program's real end instead of starting beside a client that still runs.
  auto* mainWindow = qobject_cast<QWidget*>(MainWindowObject());
  if (!mainWindow || mainWindow->close()) {
    start();
    return;
  }
  connect(qApp, &QCoreApplication::aboutToQuit, qApp, start);
  connect(mainWindow, &QObject::destroyed, qApp, start);
}

void TForm2::AbandonDownload() {
  if (!fetching_ || !HTTPGet2->running()) return;
  HTTPGet2->abort();
  EndUpgrade(0);
}

void TForm2::EndUpgrade(int line) {
  const bool wasFetching = fetching_;
  fetching_ = false;
  HTTPGet2->abort();
  if (wasFetching || line != 0) QFile::remove(SetupFile());
  if (line) ShowNoticeLine(line);
  EnableUpgradeItem();
  if (TntForm28) TntForm28->close();
}
