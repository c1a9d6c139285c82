#include "client/app/initialization.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QToolButton>

#include "client/callwindow/callwindow.h"
#include "client/callwindow/fullscreenwindow.h"
#include "client/mainwindow/mainwindow.h"
#include "client/roles/registrationwizard.h"
#include "client/seam/features.h"
#include "client/seam/role.h"
#include "client/search/searchwindow.h"
#include "client/session/loginwindow.h"
#include "client/session/session.h"
#include "client/store/appstate.h"
#include "client/store/databasemodule.h"
#include "client/store/systemini.h"
#include "client/store/versioninfo.h"
#include "client/ui/debuglogwindow.h"
#include "client/ui/notices.h"
#include "platform/vcl/desktop.h"
#include "platform/vcl/trayicon.h"
#include "platform/win/osinfo.h"

namespace {

// The screen the main window shows on, as the docking code sees it.
QSize screenSize(const QWidget* window) {
  return vcl::desktop().ScreenRect(window).size();
}

// Fills the login dialog's account list from `user` and reads each row's login record. A row
// whose number no account can have (a server once sent it) is left out: the account box would
// cut it to another number, which no row has.
void ListAccounts(TForm37& db) {
  if (!TntForm11) return;
  db::Table& user = db.DBISAMTable1;
  TntForm11->TntComboBox1->clear();
  for (user.First(); !user.Eof(); user.Next()) {
    const int id = user.FieldByName("ID").AsInteger();
    if (!IsUserNumber(id)) continue;
    TntForm11->TntComboBox1->addItem(QString::number(id));
    if (auto rec = LoginRecord::fromBytes(user.FieldByName("record").AsBytes()))
      LoginAccount.record = *rec;
  }
  const int last = ReadLastUser();
  if (IsUserNumber(last) && user.Locate({QStringLiteral("ID")}, {last}))
    TntForm11->TntComboBox1->setCurrentText(QString::number(last));
  else if (TntForm11->TntComboBox1->count() > 0)
    TntForm11->TntComboBox1->setCurrentText(TntForm11->TntComboBox1->itemText(0));
}

}  // namespace

void InitializeApplication() {
  TTntForm1* w = TntForm1;
  if (!w || !Form37) return;

  const LifeCycle& life = Features().life;
  life.Run(LifeStep::VideoCodec);

  try {
    Form37->UpgradeUserTable();
  } catch (...) {
    // The upgrade's errors are reported by the module and otherwise ignored.
  }

  if (!Form37->OpenTables(w)) return;  // a table is missing: the program is closing

  if (TntForm25) {
    TntForm25->TrackBar1->setEnabled(false);
    TntForm25->TrackBar2->setEnabled(false);
  }

  life.Run(LifeStep::EncoderState);  // the video feature reads the ":/state" resource

  w->ElToolButton1->setToolTip(VersionHint(CurrentProgramVersion()));

  AudioInputPresent = true;
  VideoDevicePresent = true;
  w->Placement = LoadWindowPlacement(screenSize(w));
  if (w->Placement.loaded)
    vcl::desktop().SetWindowRect(
        w, QRect(w->Placement.Left, w->Placement.Top, w->Placement.Width, w->Placement.Height));

  w->SystemIniReader = &LoadSystemIni();

  life.Run(LifeStep::Language);
  life.Run(LifeStep::VideoBuffer);
  life.Run(LifeStep::MediaLocks);
  life.Run(LifeStep::DockState);  // from the main window's placement

  if (win::OsInfo::current().DirectXOlderThan408()) ShowNoticeLine(54);
  VideoDevicePresenceCounted = false;  // counted for the first login frame

  try {
    life.Run(LifeStep::Skin);
  } catch (...) {
  }

  for (int i : {4, 6, 7, 8, 10, 12}) w->timerItem(i)->SetEnabled(true);

  if (Form37->DBISAMTable1.IsEmpty()) {
    // Without a wizard, or once it closed with no account and no login under way, a first
    // start offers the login dialog, so that the start-up still ends with a window.
    Role<RegistrationWizard>::Get().Show();
    if (!Session.accountLoaded.load() && !Session.loginAttempt) w->timerItem(0)->SetEnabled(true);
  } else {
    ListAccounts(*Form37);
    if (TntForm11) TntForm11->TntComboBox1Change(nullptr);
    // Whatever the stored last user and the rows hold, the start-up ends with a window: the
    // selected account logs in at once (its main window shows) or the login dialog comes.
    if (!Session.accountLoaded.load() && !w->timerItem(0)->Enabled())
      w->timerItem(0)->SetEnabled(true);
  }

  w->CoolTrayIcon1->setEnabled(true);
  w->CoolTrayIcon1->setIconVisible(true);
  w->initialized = true;
}
