#pragma once
// PulseAudio and the libraries it brings (about eighteen of them) serve calls, the device
// check and event sounds only, so the program does not link them: the PulseAudio code is a
// module of its own (libtolbrinpulse.so, beside the program) that is loaded the first time a
// device list, a device, a mixer or an event sound is asked for. A program that links that
// code itself (platform_pulse: the tests and the benchmarks) uses it from its start instead.
//
// Without the module (a damaged install) the program goes on as on a machine without a sound
// server: both device lists are empty, every open fails with WaveError::NoServer, no device
// has a volume and event sounds are silent; the reason is printed once.
#include <string>

#include "platform/media/eventsound.h"
#include "platform/media/wavedevices.h"
#include "platform/util/ondemandlibrary.h"

namespace media {

// What the module hands over; both live as long as the process.
struct SoundServer {
  // The module's one export, with C linkage: const SoundServer* tolbrinSoundServer();
  static constexpr char kExport[] = "tolbrinSoundServer";
  SoundSystem* system = nullptr;
  EventSound* events = nullptr;
  bool Complete() const { return system && events; }
};

inline constexpr char kSoundModuleFile[] = "libtolbrinpulse.so";

// The module (a bare file name goes through the program's run path, which names its own folder
// first): Server() loads it and answers null when it or its export is missing.
using SoundModule = util::OnDemandModule<SoundServer>;

// The devices of a module's server, or none while the module cannot be loaded. Every call
// loads the module first.
class ModuleSoundSystem final : public SoundSystem {
 public:
  explicit ModuleSoundSystem(SoundModule& module) : module_(module) {}
  QStringList Inputs() override;
  QStringList Outputs() override;
  std::unique_ptr<WaveIn> NewWaveIn() override;
  std::unique_ptr<WaveOut> NewWaveOut() override;
  std::unique_ptr<Mixer> NewMixer() override;

 private:
  SoundSystem* Server();
  SoundModule& module_;
};

// Event sounds through a module's server; silent while the module cannot be loaded.
class ModuleEventSound final : public EventSound {
 public:
  explicit ModuleEventSound(SoundModule& module) : module_(module) {}
  void Play(const QString& wavPath) override;

 private:
  SoundModule& module_;
};

// Makes `server` the default sound system and event sound of the process, in place of the
// module: the PulseAudio code calls it when it is linked into the program.
void UseLinkedSoundServer(const SoundServer* server);

}  // namespace media
