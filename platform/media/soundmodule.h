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
#include <mutex>
#include <string>

#include "platform/media/eventsound.h"
#include "platform/media/wavedevices.h"
#include "platform/util/ondemandlibrary.h"

namespace media {

// What the module hands over; both live as long as the process.
struct SoundServer {
  SoundSystem* system = nullptr;
  EventSound* events = nullptr;
};

// The module's one export, with C linkage: const SoundServer* tolbrinSoundServer();
using SoundServerExport = const SoundServer*();
inline constexpr char kSoundServerExport[] = "tolbrinSoundServer";
inline constexpr char kSoundModuleFile[] = "libtolbrinpulse.so";

class SoundModule {
 public:
  // `fileName` as util::OnDemandLibrary takes it: a bare name goes through the program's run
  // path, which names its own folder first.
  explicit SoundModule(std::string fileName) : library_(std::move(fileName)) {}
  SoundModule(const SoundModule&) = delete;
  SoundModule& operator=(const SoundModule&) = delete;

  // The module's server, loading the module first; null when it or its export is missing.
  const SoundServer* Server();
  // Whether an earlier Server() loaded it (nothing is loaded by asking).
  bool Loaded() const { return library_.Loaded(); }

 private:
  util::OnDemandLibrary library_;
  std::once_flag once_;
  const SoundServer* server_ = nullptr;
};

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
