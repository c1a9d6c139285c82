#pragma once
// What the device checks offer the others (Role<MediaDevices>); the defaults find no device
// until the audio and video features are installed.
class MediaDevices {
 public:
  virtual ~MediaDevices() = default;
  virtual int VideoDeviceCount() { return 0; }  // capture devices
  virtual int AudioInputDeviceCount() { return 0; }
  virtual int AudioOutputDeviceCount() { return 0; }
  // Counts the devices again and reports a change (with the device wizard when asked).
  virtual void Check(bool showWizard) {}
};
