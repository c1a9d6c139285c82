#include "client/core/initialization.h"

#include <QCoreApplication>
#include <QFile>

#include "client/core/appstate.h"
#include "client/core/lifecyclehooks.h"
#include "client/core/mainwindow.h"
#include "client/core/startupwindows.h"
#include "client/core/versioninfo.h"
#include "platform/vcl/trayicon.h"

void InitializeApplication() {
  TTntForm1* w = TntForm1;
  if (!w) return;

  lifecycle::InstallVideoCodec();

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

  lifecycle::LoadLanguageAtStart();
  lifecycle::CreateVideoBuffer(QCoreApplication::applicationPid());
  lifecycle::CreateMediaLocks();
  lifecycle::InitDockState(*w, false, 2);
  if (videoDevices == 0) VideoDevicePresent = false;
  lifecycle::LoadSkinAtStart();

  for (int i : {4, 6, 7, 8, 10, 12}) w->timerItem(i)->SetEnabled(true);

  lifecycle::ShowRegistrationWizard();
  w->CoolTrayIcon1->setEnabled(true);
  w->initialized = true;
}

void TTntForm1::CloseTables() {}
void TTntForm1::SavePlacement() {}
void TTntForm1::ReleaseStartupResources() {}
