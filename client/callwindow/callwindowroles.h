#pragma once
// What the call window and the device wizard give the others: the audio feature the
// "发送语音" box and the voice indicator (the volume track bars are the call window's own,
// which the role's defaults find) and the wizard that shows the devices the account uses; the
// main menu its device wizard item, which checks the devices and shows them.
#include "client/audio/callaudiowindow.h"
#include "client/audio/devicecheck.h"
#include "client/contacts/callmessagebutton.h"
#include "client/roles/menuwindows.h"

class CallWindowAudio final : public CallAudioWindow {
 public:
  bool SendVoiceChecked() override;
  void ShowVoiceIndicator(bool shown) override;
};

class CallWindowMessageButton final : public CallMessageButton {
 public:
  void ShowPicture(bool shown) override;
};

class CallWindowDeviceWizard final : public DeviceWizard {
 public:
  // Fills the wizard's lists from the last enumeration, shows the chosen devices and brings
  // the wizard up.
  void Show(const QString& video, const QString& audioIn, const QString& audioOut) override;
};

// The main menu's device wizard item.
class CallWindowMenuWindows : public DeviceWizardMenuItem {
 public:
  void ShowDeviceWizard() override;
};
