#pragma once
// The audio half of a call's start and end (Role<CallAudio>, client/roles/callaudio.h; the
// video half calls it), and the volume track bars that follow the devices' volumes. The wave
// devices come from the sound system in use (platform/media/wavedevices.h) and live from a
// call's start to its end.
#include <memory>

#include "client/roles/callaudio.h"

namespace media {
class Mixer;
class WaveIn;
class WaveOut;
}  // namespace media

class CallAudioMedia final : public CallAudio {
 public:
  void StartCallAudio() override;
  void EndCallAudio() override;

  // The mixers' change events and the track bars' (position = 65535 - volume).
  void Mixer1ControlChange();
  void Mixer2ControlChange();
  void TrackBar1ChangedValue(int position);
  void TrackBar2ChangedValue(int position);

  media::WaveIn* WaveIn() const { return in_.get(); }
  media::WaveOut* WaveOut() const { return out_.get(); }
  void Forget();
  // The mixers go (the login session ends); the next call's start makes them again.
  void FreeMixers();

 private:
  void OpenOutput();
  void OpenInput();
  std::unique_ptr<media::WaveIn> in_;
  std::unique_ptr<media::WaveOut> out_;
  std::unique_ptr<media::Mixer> mixer1_, mixer2_;  // microphone, speaker
};

CallAudioMedia& TheCallAudio();
