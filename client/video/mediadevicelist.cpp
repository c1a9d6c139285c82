/*
 * Counts cameras through the capture library and sound devices through a source set from outside.
 * The counts and an enumerated flag go into the shared video state; names are kept only for the
 * wizard.
 */
#include "client/video/mediadevicelist.h"

#include "client/video/videostate.h"
#include "outside/cap/cap.h"

namespace mediadevicelist_cpp {
MediaDeviceNames wizard;
std::function<void(QStringList&, QStringList&)> audioSource;
}  // namespace mediadevicelist_cpp

// A camera whose name cannot be read is left out of both list and count. Without a sound source,
// both sound lists stay empty and their counts are 0.
void EnumerateMediaDevices(bool fillWizardLists) {
  MediaDeviceNames found;
  const int cameras = qvDSDeviceCount();
  for (int i = 0; i < cameras; ++i) {
    char name[256] = {};
    if (qvDSDeviceName(i, name, sizeof name) >= 0) found.video << QString::fromUtf8(name);
  }
  if (mediadevicelist_cpp::audioSource)
    mediadevicelist_cpp::audioSource(found.audioIn, found.audioOut);
  Video.videoCount = static_cast<int>(found.video.size());
  Video.audioInCount = static_cast<int>(found.audioIn.size());
  Video.audioOutCount = static_cast<int>(found.audioOut.size());
  Video.devicesEnumerated = true;
  // Without the flag, the wizard's earlier names stay as they were.
  if (fillWizardLists) mediadevicelist_cpp::wizard = found;
}

void EnsureMediaDevicesEnumerated() {
  if (!Video.devicesEnumerated) EnumerateMediaDevices(false);
}

const MediaDeviceNames& WizardDeviceNames() {
  return mediadevicelist_cpp::wizard;
}

void SetAudioDeviceSource(std::function<void(QStringList& in, QStringList& out)> source) {
  mediadevicelist_cpp::audioSource = std::move(source);
}
