#pragma once
// The devices a call can use, listed in order: cameras, sound inputs and sound outputs (the
// outputs apart from the inputs, since a machine's outputs need not match its inputs). An
// index into a list is the number the device is opened by.
#include <QStringList>
#include <functional>

struct MediaDeviceNames {
  QStringList video, audioIn, audioOut;
};

// Counts the devices again into the video state; with `fillWizardLists`, also keeps the names
// for the device wizard's three lists.
void EnumerateMediaDevices(bool fillWizardLists);
// Enumerates once, when no enumeration has counted the devices yet.
void EnsureMediaDevicesEnumerated();
// The names the last enumeration with lists kept.
const MediaDeviceNames& WizardDeviceNames();
// Where the sound devices come from (the audio feature sets it); none until then.
void SetAudioDeviceSource(std::function<void(QStringList& in, QStringList& out)> source);
