#pragma once
// The device check: the devices are counted again, the account's device indexes kept within
// what exists, and the server told when the presence of a microphone or a camera changed.
// Run at the login, with every keep-alive and from the main menu's device wizard item.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

// The body of the device frame (FrameDevices): bit 0 a sound input, bit 1 a camera.
QByteArray FrameDeviceState(bool audioInput, bool video);

// Without a loaded account nothing happens. The devices the account chose (its options) are
// taken again, each kept within the devices there are now. With `showWizard` the device
// wizard shows the chosen devices' names.
void CheckMediaDevices(bool showWizard);
// The account's sound input and output (its options) as the devices in use, each kept within
// the `inputs` and `outputs` there are; a call's start takes them so, with the lists of that
// moment, so that a choice made since the last check counts.
void TakeChosenAudioDevices(int inputs, int outputs);
// Sends the device frame with the present flags, only while logged in (a failed send closes
// the server connection).
void SendDevices();
// Where the device frame goes: the server connection's SendFrame unless a test puts its own.
void SetDeviceFrameSender(std::function<bool(std::uint8_t code, const QByteArray& body)> send);

// What the device wizard shows (Role<DeviceWizard>); the call window feature fills it.
class DeviceWizard {
 public:
  virtual ~DeviceWizard() = default;
  // The names at the chosen indexes, an empty text where there is none.
  virtual void Show(const QString& video, const QString& audioIn, const QString& audioOut) {}
};
