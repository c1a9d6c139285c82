#include "client/audio/devicecheck.h"

#include <algorithm>

#include "client/app/appstate.h"
#include "client/app/role.h"
#include "client/frames/serverframe.h"
#include "client/session/connection.h"
#include "client/session/session.h"
#include "client/video/mediadevicelist.h"
#include "client/video/videostate.h"

namespace devicecheck_cpp {

// Within the list, and a device chosen where there is any.
int clamp(int index, int count) {
  index = std::min(index, count - 1);
  if (index == -1 && count > 0) index = 0;
  return index;
}

QString nameAt(const QStringList& names, int index) {
  return index >= 0 && index < names.size() ? names[index] : QString();
}

std::function<bool(std::uint8_t, const QByteArray&)> sender;

}  // namespace devicecheck_cpp

QByteArray FrameDeviceState(bool audioInput, bool video) {
  return QByteArray(1, static_cast<char>((audioInput ? 0x01 : 0) | (video ? 0x02 : 0)));
}

void SendDevices() {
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

void CheckMediaDevices(bool showWizard) {
  using devicecheck_cpp::clamp;
  if (!Session.accountLoaded.load()) return;
  EnumerateMediaDevices(showWizard);
  Video.vDevice = clamp(Video.vDevice, Video.videoCount);
  Video.aInDevice = clamp(Video.aInDevice, Video.audioInCount);
  // Outputs are counted apart from inputs: a machine may have speakers and no microphone.
  Video.aOutDevice = clamp(Video.aOutDevice, Video.audioOutCount);
  const bool video = Video.vDevice != -1;
  const bool audio = Video.aInDevice != -1;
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
