/*
 * Recounts the media devices, clamps the account's chosen indexes to them, and sends the device
 * frame when camera or microphone presence changes. The options keep the account's choice; only
 * the indexes in use, in Video, are clamped. The frame goes through the sender a test installs, or
 * through SendFrame otherwise.
 */
#include "client/audio/devicecheck.h"

#include "client/seam/role.h"
#include "client/seam/serverframe.h"
#include "client/session/accountoptions.h"
#include "client/session/connection.h"
#include "client/session/session.h"
#include "client/store/appstate.h"
#include "client/video/mediadevicelist.h"
#include "client/video/videostate.h"

namespace devicecheck_cpp {

// An index of -1 (no device) or any index past the list gives an empty name.
QString nameAt(const QStringList& names, int index) {
  return index >= 0 && index < names.size() ? names[index] : QString();
}

std::function<bool(std::uint8_t, const QByteArray&)> sender;

}  // namespace devicecheck_cpp

QByteArray FrameDeviceState(bool audioInput, bool video) {
  // A microphone without a camera gives 0x01; both together give 0x03.
  return QByteArray(1, static_cast<char>((audioInput ? 0x01 : 0) | (video ? 0x02 : 0)));
}

void SendDevices() {
  // Outside a logged-in session nothing is sent, even when the presence flags have changed.
  if (Session.state.load() != SessionLoggedIn) return;
  const QByteArray body = FrameDeviceState(AudioInputPresent, VideoDevicePresent);
  if (devicecheck_cpp::sender)
    devicecheck_cpp::sender(FrameDevices, body);
  else
    SendFrame(FrameDevices, body);
}

void SetDeviceFrameSender(std::function<bool(std::uint8_t, const QByteArray&)> send) {
  devicecheck_cpp::sender = std::move(send);
}

void TakeChosenAudioDevices(int inputs, int outputs) {
  Video.aInDevice = ClampDeviceIndex(CurrentOptions.aInDevice, inputs);
  // Outputs are counted apart from inputs: a machine may have speakers and no microphone.
  Video.aOutDevice = ClampDeviceIndex(CurrentOptions.aOutDevice, outputs);
}

void CheckMediaDevices(bool showWizard) {
  if (!Session.accountLoaded.load()) return;
  EnumerateMediaDevices(showWizard);
  // The options keep what the account chose; a device that is gone lowers only what is used,
  // so that the choice holds again once the device is back.
  Video.vDevice = ClampDeviceIndex(CurrentOptions.vDevice, Video.videoCount);
  TakeChosenAudioDevices(Video.audioInCount, Video.audioOutCount);
  // An index of -1 after clamping counts as no such device.
  const bool video = Video.vDevice != -1;
  const bool audio = Video.aInDevice != -1;
  // The check marks presence as counted on every run, whether or not anything changed.
  VideoDevicePresenceCounted = true;
  // The frame is sent only on a change, so repeated checks at each keep-alive send nothing while
  // the devices stay the same.
  if (video != VideoDevicePresent || audio != AudioInputPresent) {
    VideoDevicePresent = video;
    AudioInputPresent = audio;
    SendDevices();
  }
  if (showWizard) {
    const MediaDeviceNames& names = WizardDeviceNames();
    Role<DeviceWizard>::Get().Show(devicecheck_cpp::nameAt(names.video, Video.vDevice),
                                   devicecheck_cpp::nameAt(names.audioIn, Video.aInDevice),
                                   devicecheck_cpp::nameAt(names.audioOut, Video.aOutDevice));
  }
}
