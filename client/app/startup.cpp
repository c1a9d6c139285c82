#include "client/app/startup.h"

#include <QStandardPaths>
#include <memory>

#include "client/app/initialization.h"
#include "client/callwindow/callwindow.h"
#include "client/callwindow/fullscreenwindow.h"
#include "client/mainwindow/mainwindow.h"
#include "client/seam/debuglog.h"
#include "client/seam/features.h"
#include "client/search/searchwindow.h"
#include "client/service/servicewindow.h"
#include "client/session/loginwindow.h"
#include "client/store/appstate.h"
#include "client/store/databasemodule.h"
#include "client/store/installcheck.h"
#include "client/store/programfolder.h"
#include "client/store/settings.h"
#include "client/ui/debuglogwindow.h"
#include "platform/db/dberror.h"
#include "platform/vcl/application.h"
#include "platform/win/codepage.h"
#include "platform/win/fileregistry.h"
#include "platform/win/instancemarker.h"
#include "platform/win/messagebox.h"
#include "platform/win/namedmutex.h"
#include "platform/win/osinfo.h"
#include "platform/win/ownerfiles.h"
#include "platform/win/syscolor.h"

namespace startup {

std::function<std::shared_ptr<void>()>& Companion() {
  static std::function<std::shared_ptr<void>()> make;
  return make;
}

}  // namespace startup

void SetStartupCompanion(std::function<std::shared_ptr<void>()> make) {
  startup::Companion() = std::move(make);
}

namespace {

// A window made on first use is freed at the close where an early one was: the windows go in
// the reverse order of their places below.
template <class Form>
class FreedAtClose {
 public:
  explicit FreedAtClose(QPointer<Form>& window) : window_(window) {}
  FreedAtClose(const FreedAtClose&) = delete;
  FreedAtClose& operator=(const FreedAtClose&) = delete;
  ~FreedAtClose() { delete window_.data(); }

 private:
  QPointer<Form>& window_;
};

// Creates the start-up windows in their fixed order, initialises, and runs the loop.
void RunWindows(vcl::Application& app, win::NamedMutex& mutex) {
  // The test build's driver: it listens before the first window, so that a test can watch the
  // login dialog come up, and it outlives every window.
  const std::shared_ptr<void> companion = startup::Companion() ? startup::Companion()() : nullptr;
  // The tables' key is derived on a worker thread while the windows are made; the first table
  // open takes it (and waits for it if need be).
  const QString password = DatabasePassword();
  db::KeyInAdvance key = TForm37::DeriveKeyAhead(password);
  std::unique_ptr<TTntForm1> main(new TTntForm1);
  std::unique_ptr<TTntForm3> log(TntForm3 = new TTntForm3);
  std::unique_ptr<TTntForm11> login(TntForm11 = new TTntForm11);
  const FreedAtClose<TTntForm23> search(TntForm23);  // made when the results window first asks
  std::unique_ptr<TTntForm25> call(TntForm25 = new TTntForm25);
  std::unique_ptr<TForm2> service(Form2 = new TForm2);
  std::unique_ptr<TForm7> full(Form7 = new TForm7);
  std::unique_ptr<TForm37> db(Form37 = new TForm37(password));
  Form37->DBISAMSession1.OfferKey(std::move(key));
  // Table errors (a damaged file, a full disk, a refused row) go to the debug log.
  db::SetErrorSink([](const QString& line) { DebugLog(line, DebugMemo::Lower); });
  // The main window stays hidden; the login dialog or the wizard comes first.
  InitializeApplication();
  // From here on the service window's marker alone keeps a second start out.
  mutex.close();
  // A start-up longer than a tick of the main window's timer pool has its first tick due as
  // the loop begins; a shorter one gets it there as well, so that the login dialog (shown by
  // timer item 0) does not wait up to a tick after the start-up is done.
  QMetaObject::invokeMethod(main->LMDTimerPool1, &TQVTimerPool::TickNow, Qt::QueuedConnection);
  app.exec();
  // The main window closes first, while the other windows still exist for its close steps.
  main.reset();
}

}  // namespace

int RunTolbi(int argc, char** argv) {
  vcl::Application app(argc, argv);
  app.setApplicationName(QStringLiteral("Tolbrin"));
  SetProgramFolder(QCoreApplication::applicationDirPath());
  win::setRegistry(std::make_unique<win::FileRegistry>());  // the registry files of the user

  if (IsInstallUnfinished()) {
    const InstallRefusal r = InstallUnfinishedText(win::CodePage::oem());
    win::messageBoxes().show(nullptr, QString::fromUtf8(r.text), QString::fromUtf8(r.caption),
                             win::BoxIcon::Information, win::BoxButtons::Ok);
    return 0;
  }

  const QString marker = QString::fromLatin1(win::kInstanceMarkerTitle);
  if (win::InstanceMarker::exists(marker)) {
    win::InstanceMarker::post(marker, win::WM_INSTANCE_PING, 0, 0);
    return 0;
  }

  win::NamedMutex mutex(QString::fromLatin1(win::kProgramMutexName));
  if (mutex.existedAlready()) return 0;
  // What the file dialogs remember (the folders of the files sent and saved) is the user's own.
  win::KeepToolkitSettingsIn(
      QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/tolbrin");

  const win::OsInfo os = win::OsInfo::current();
  Win9xClassic = os.Win9xClassic();
  XpOrLater = os.XpOrLater();
  win::SetXpOrLaterForColours(XpOrLater);

  try {
    RunWindows(app, mutex);
  } catch (const std::exception& e) {
    app.showException(QString::fromUtf8(e.what()));
  }

  if (win::SkinLoaded()) Features().life.RunGuarded(LifeStep::UnloadSkin);
  return 0;
}
