/*
 * Carries out the call window's and the device wizard's roles by reaching through the global
 * TntForm25 pointer, so each call does nothing, or gives a fixed answer, while that window does
 * not exist. The audio side reads the send-voice box and hands out the two volume sliders. The
 * display side shows the window with the current peer channel's code and hides it with the code
 * cleared. The wizard side fills the wizard from the last device names.
 */
#include "client/callwindow/callwindowroles.h"

#include <QCheckBox>
#include <QLabel>

#include "client/calls/peersession.h"
#include "client/callwindow/callwindow.h"
#include "client/callwindow/devicewizard.h"
#include "client/roles/mediadevices.h"
#include "client/seam/role.h"
#include "client/video/mediadevicelist.h"
#include "client/video/videostate.h"

bool CallWindowAudio::SendVoiceChecked() {
  // With no call window the answer is true, as if the box were checked.
  return !TntForm25 || TntForm25->ElCheckBox1->isChecked();
}

void CallWindowAudio::ShowVoiceIndicator(bool shown) {
  if (TntForm25) TntForm25->Image3->setVisible(shown);
}

QSlider* CallWindowAudio::MicrophoneTrackBar() {
  return TntForm25 ? TntForm25->TrackBar1 : nullptr;
}

QSlider* CallWindowAudio::SpeakerTrackBar() {
  return TntForm25 ? TntForm25->TrackBar2 : nullptr;
}

void CallWindowShowing::ShowForCall() {
  if (!TntForm25) return;
  TntForm25->showNormal();
  // Also when the window was open already (its show then shows nothing new).
  const auto channel = CurrentPeerChannel();
  TntForm25->ShowSecurityCode(channel ? channel->AuthString() : QString());
  TntForm25->raise();
  TntForm25->activateWindow();
}

void CallWindowShowing::HideAfterCall() {
  if (!TntForm25) return;
  // The code is cleared before the hide, so the status line is already hidden when the window
  // comes back.
  TntForm25->ShowSecurityCode({});
  TntForm25->hide();
}

void CallWindowMessageButton::ShowPicture(bool shown) {
  if (TntForm25) TntForm25->ShowMessagePicture(shown);
}

void CallWindowDeviceWizard::Show(const QString&, const QString&, const QString&) {
  // The names given are those at the chosen indexes of the same lists.
  const MediaDeviceNames& names = WizardDeviceNames();
  TTntForm36* wizard = DeviceWizardWindow();
  wizard->ShowDevices(names.video, names.audioIn, names.audioOut, Video.vDevice, Video.aInDevice,
                      Video.aOutDevice);
  wizard->show();
  wizard->raise();
  wizard->activateWindow();
}

void CallWindowMenuWindows::ShowDeviceWizard() {
  // The menu item does not open the wizard itself: it runs the media-device check, passing true.
  Role<MediaDevices>::Get().Check(true);
}
