// The audio of a call as a feature: the speech codec made ready with the main window, the
// sound devices in the device lists, received speech packets, the audio half of a call's
// start and end, and the device check.
#include "client/audio/audioreceiver.h"
#include "client/audio/audiosender.h"
#include "client/audio/audiotransport.h"
#include "client/audio/callaudio.h"
#include "client/audio/devicecheck.h"
#include "client/audio/speechpacket.h"
#include "client/calls/peerhandover.h"
#include "client/roles/mediadevices.h"
#include "client/seam/features.h"
#include "client/video/mediadevicelist.h"
#include "outside/audio/audio.h"
#include "outside/cap/cap.h"
#include "platform/media/wavedevices.h"

namespace audiofeature_cpp {

class Devices final : public MediaDevices {
 public:
  int VideoDeviceCount() override { return qvDSDeviceCount(); }
  int AudioInputDeviceCount() override {
    return static_cast<int>(media::soundSystem().Inputs().size());
  }
  int AudioOutputDeviceCount() override {
    return static_cast<int>(media::soundSystem().Outputs().size());
  }
  void Check(bool showWizard) override { CheckMediaDevices(showWizard); }
};

Devices devices;

const FeatureInstaller kAudio("audio", [](FeatureHost& host) {
  // The results do not matter: the codec makes itself ready at its first use as well.
  host.life.Add(LifeStep::SpeechCodec, [] {
    InitDecoder();
    InitEncoder();
  });
  host.life.Add(LifeStep::SessionEndMixers, [] { TheCallAudio().FreeMixers(); });
  SetAudioDeviceSource([](QStringList& in, QStringList& out) {
    in = media::soundSystem().Inputs();
    out = media::soundSystem().Outputs();
  });
  PeerPackets().SetAudio(SpeechPacketReceived);
  host.SetRole<MediaDevices>(&devices);
  host.SetRole<CallAudio>(&TheCallAudio());
  host.AddReset([] {
    TheCallAudio().Forget();
    TheAudioReceiver().janTracker1ChangedValue(AudioReceiver::kDefaultDelay);
    TheAudioReceiver().EndCall();
    TheAudioSender().Reset();
    TheAudioSender().SetTransport(PeerAudioTransport());
    SetDeviceFrameSender(nullptr);
  });
});

}  // namespace audiofeature_cpp
