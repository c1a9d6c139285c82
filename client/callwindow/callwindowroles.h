#pragma once
// What the call window and the device wizard give the others: the audio feature the
// "发送语音" box, the voice indicator and the volume track bars; the video feature the window
// that a call's start shows and its end hides; the wizard that shows the devices the account
// uses; the main menu its device wizard item, which checks the devices and shows them.
#include "client/audio/callaudiowindow.h"
#include "client/audio/devicecheck.h"
#include "client/contacts/callmessagebutton.h"
#include "client/roles/callwindowdisplay.h"
#include "client/roles/menuwindows.h"

class CallWindowAudio final : public CallAudioWindow {
 public:
  bool SendVoiceChecked() override;
  void ShowVoiceIndicator(bool shown) override;
  QSlider* MicrophoneTrackBar() override;
  QSlider* SpeakerTrackBar() override;
};

class CallWindowShowing final : public CallWindowDisplay {
 public:
  void ShowForCall() override;
  void HideAfterCall() override;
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
