#include "client/app/initialization.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QToolButton>

#include "client/app/appstate.h"
#include "client/store/databasemodule.h"
#include "client/app/lifecyclehooks.h"
#include "client/mainwindow/mainwindow.h"
#include "client/app/startupwindows.h"
#include "client/app/versioninfo.h"
#include "platform/vcl/trayicon.h"
#include "platform/win/osinfo.h"

namespace {

QSize screenSize() {
  const QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->size() : QSize(1024, 768);
}

// The first four characters of a DirectX version text, compared by their numbers.
bool directXOlderThan408(const QString& version) {
  const QStringList parts = version.left(4).split('.');
  const int major = parts.value(0).toInt();
  const int minor = parts.value(1).left(2).toInt();
  return major < 4 || (major == 4 && minor < 8);
}

// Fills the login dialog's account list from `user` and reads each row's login record.
void ListAccounts(TForm37& db) {
  if (!TntForm11) return;
  db::Table& user = db.DBISAMTable1;
  TntForm11->TntComboBox1->clear();
  for (user.First(); !user.Eof(); user.Next()) {
    TntForm11->TntComboBox1->addItem(QString::number(user.FieldByName("ID").AsInteger()));
    if (auto rec = LoginRecord::fromBytes(user.FieldByName("record").AsBytes()))
      LoginAccount.record = *rec;
  }
  const int last = ReadLastUser();
  if (last != 0 && user.Locate({QStringLiteral("ID")}, {last}))
    TntForm11->TntComboBox1->setCurrentText(QString::number(last));
  else if (TntForm11->TntComboBox1->count() > 0)
    TntForm11->TntComboBox1->setCurrentText(TntForm11->TntComboBox1->itemText(0));
}

}  // namespace

void InitializeApplication() {
  TTntForm1* w = TntForm1;
  if (!w || !Form37) return;

  lifecycle::InstallVideoCodec();

  try {
    Form37->UpgradeUserTable();
  } catch (...) {
    // The upgrade's errors are reported by the module and otherwise ignored.
  }

  if (!Form37->OpenTables(w)) return;  // a table is missing: the program is closing

  const int videoDevices = lifecycle::CountCaptureDevices();
  if (TntForm25) {
    TntForm25->TrackBar1->setEnabled(false);
    TntForm25->TrackBar2->setEnabled(false);
  }

  QFile state(QStringLiteral(":/state"));
  if (state.open(QIODevice::ReadOnly)) lifecycle::LoadEncoderState(state.readAll());

  w->ElToolButton1->setToolTip(VersionHint(CurrentProgramVersion()));

  AudioInputPresent = true;
  VideoDevicePresent = true;
  w->Placement = LoadWindowPlacement(screenSize());
  if (w->Placement.loaded)
    w->setGeometry(w->Placement.Left, w->Placement.Top, w->Placement.Width, w->Placement.Height);

  w->SystemIniReader = std::make_unique<SystemIni>();

  lifecycle::LoadLanguageAtStart();
  lifecycle::CreateVideoBuffer(QCoreApplication::applicationPid());
  lifecycle::CreateMediaLocks();
  lifecycle::InitDockState(*w, w->Placement.AutoHide, w->Placement.Side);

  if (directXOlderThan408(win::OsInfo::current().directXVersion)) lifecycle::ShowOldDirectXNotice();
  if (videoDevices == 0) VideoDevicePresent = false;

  try {
    lifecycle::LoadSkinAtStart();
  } catch (...) {
  }

  for (int i : {4, 6, 7, 8, 10, 12}) w->timerItem(i)->SetEnabled(true);

  if (Form37->DBISAMTable1.IsEmpty()) {
    lifecycle::ShowRegistrationWizard();
  } else {
    ListAccounts(*Form37);
    lifecycle::SelectAccountInLoginDialog();
  }

  w->CoolTrayIcon1->setEnabled(true);
  w->CoolTrayIcon1->setIconVisible(true);
  w->initialized = true;
}

void TTntForm1::CloseTables() {
  if (Form37) Form37->CloseTables();
}

void TTntForm1::SavePlacement() {
  WindowPlacement p = Placement;
  p.Left = x();
  p.Top = y();
  p.Width = width();
  p.Height = height();
  SaveWindowPlacement(p);
}

void TTntForm1::ReleaseStartupResources() { SystemIniReader.reset(); }
