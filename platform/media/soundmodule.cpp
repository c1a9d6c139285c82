/*
 * Chooses the process's sound system and event sound. A test's override comes first, then a server
 * linked into the program, and otherwise wrappers that load the module at their first call.
 * Whenever the module's Server() answers null, the silent classes stand in: empty device lists,
 * opens that throw NoServer, no volume and no sound. Every fallback is a function-local static
 * built on first use, and both wrappers share the one module object.
 */
#include "platform/media/soundmodule.h"

namespace media {

namespace soundmodule_cpp {

// The devices of a machine without a sound server.
class SilentWaveIn final : public WaveIn {
 public:
  void SetDevice(int) override {}
  void Open() override { throw WaveError(WaveError::NoServer, "no sound server"); }
  void Close() override {}
  bool IsOpen() const override { return false; }
};

class SilentWaveOut final : public WaveOut {
 public:
  void SetDevice(int) override {}
  void Open() override { throw WaveError(WaveError::NoServer, "no sound server"); }
  void Close() override {}
  bool IsOpen() const override { return false; }
  bool PlayBack(const std::uint8_t*, int) override { return false; }
};

class SilentMixer final : public Mixer {
 public:
  bool Select(Kind, int) override { return false; }
  bool HasVolume() const override { return false; }
  int Volume() const override { return 0; }
  void SetVolume(int) override {}
};

class SilentSystem final : public SoundSystem {
 public:
  QStringList Inputs() override { return {}; }
  QStringList Outputs() override { return {}; }
  std::unique_ptr<WaveIn> NewWaveIn() override { return std::make_unique<SilentWaveIn>(); }
  std::unique_ptr<WaveOut> NewWaveOut() override { return std::make_unique<SilentWaveOut>(); }
  std::unique_ptr<Mixer> NewMixer() override { return std::make_unique<SilentMixer>(); }
};

SilentSystem& Silent() {
  static SilentSystem silent;
  return silent;
}

// Null until UseLinkedSoundServer stores a complete server. soundSystem and eventSound check it on
// each call, so later calls answer the linked server even after the module wrapper was built.
const SoundServer*& Linked() {
  static const SoundServer* linked = nullptr;
  return linked;
}

SoundModule& ProgramModule() {
  static SoundModule module(kSoundModuleFile);
  return module;
}

SoundSystem*& CurrentSystem() {
  static SoundSystem* system = nullptr;
  return system;
}

EventSound*& CurrentEvents() {
  static EventSound* sound = nullptr;
  return sound;
}

}  // namespace soundmodule_cpp

// The module is asked on every call, so a module that cannot be loaded keeps answering with the
// silent system rather than failing.
SoundSystem* ModuleSoundSystem::Server() {
  const SoundServer* server = module_.Server();
  return server ? server->system : &soundmodule_cpp::Silent();
}

QStringList ModuleSoundSystem::Inputs() {
  return Server()->Inputs();
}
QStringList ModuleSoundSystem::Outputs() {
  return Server()->Outputs();
}
std::unique_ptr<WaveIn> ModuleSoundSystem::NewWaveIn() {
  return Server()->NewWaveIn();
}
std::unique_ptr<WaveOut> ModuleSoundSystem::NewWaveOut() {
  return Server()->NewWaveOut();
}
std::unique_ptr<Mixer> ModuleSoundSystem::NewMixer() {
  return Server()->NewMixer();
}

// Without a server the sound is dropped without any error.
void ModuleEventSound::Play(const QString& wavPath) {
  if (const SoundServer* server = module_.Server()) server->events->Play(wavPath);
}

// A server missing either pointer counts as none, so the module path stays in use.
void UseLinkedSoundServer(const SoundServer* server) {
  soundmodule_cpp::Linked() = server && server->Complete() ? server : nullptr;
}

SoundSystem& soundSystem() {
  if (soundmodule_cpp::CurrentSystem()) return *soundmodule_cpp::CurrentSystem();
  if (soundmodule_cpp::Linked()) return *soundmodule_cpp::Linked()->system;
  static ModuleSoundSystem module(soundmodule_cpp::ProgramModule());
  return module;
}

// Passing null restores the usual order: linked server, then module.
void setSoundSystem(SoundSystem* system) {
  soundmodule_cpp::CurrentSystem() = system;
}

EventSound& eventSound() {
  if (soundmodule_cpp::CurrentEvents()) return *soundmodule_cpp::CurrentEvents();
  if (soundmodule_cpp::Linked()) return *soundmodule_cpp::Linked()->events;
  static ModuleEventSound module(soundmodule_cpp::ProgramModule());
  return module;
}

void setEventSound(EventSound* sound) {
  soundmodule_cpp::CurrentEvents() = sound;
}

}  // namespace media
