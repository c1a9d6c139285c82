#pragma once
// The sound system of the program: PulseAudio's sources (without the monitors of outputs) as
// the inputs and its sinks as the outputs. Without a server both lists are empty and every
// open fails with WaveError::NoServer.
#include "platform/media/soundmodule.h"
#include "platform/media/wavedevices.h"

namespace media {

class PulseSoundSystem final : public SoundSystem {
 public:
  QStringList Inputs() override;
  QStringList Outputs() override;
  std::unique_ptr<WaveIn> NewWaveIn() override;
  std::unique_ptr<WaveOut> NewWaveOut() override;
  std::unique_ptr<Mixer> NewMixer() override;
};

// The PulseAudio sound system and event sound, one of each for the process: the sound module
// hands them to the program, and a program that links this code uses them directly.
const SoundServer* PulseServer();

// Whether a PulseAudio server answers (the sound tests skip without one).
bool SoundServerReachable();

}  // namespace media
