/*
 * Connects the PulseAudio types to the program's sound interfaces and hands out one sound system
 * and one event sound for the process.
 */
#include "platform/media/pulsesound.h"

#include "platform/media/pulseclient.h"
#include "platform/media/pulseeventsound.h"
#include "platform/media/pulsemixer.h"
#include "platform/media/pulsewavein.h"
#include "platform/media/pulsewaveout.h"

namespace media {

namespace pulsesound_cpp {

// The list follows the order of Devices, so a position in it is the index the mixer's Select
// takes.
QStringList names(bool inputs) {
  QStringList out;
  if (const auto c = PulseClient::Get())
    for (const auto& d : c->Devices(inputs)) out << QString::fromStdString(d.description);
  return out;
}

}  // namespace pulsesound_cpp

QStringList PulseSoundSystem::Inputs() {
  return pulsesound_cpp::names(true);
}
QStringList PulseSoundSystem::Outputs() {
  return pulsesound_cpp::names(false);
}
std::unique_ptr<WaveIn> PulseSoundSystem::NewWaveIn() {
  return std::make_unique<PulseWaveIn>();
}
std::unique_ptr<WaveOut> PulseSoundSystem::NewWaveOut() {
  return std::make_unique<PulseWaveOut>();
}
std::unique_ptr<Mixer> PulseSoundSystem::NewMixer() {
  return std::make_unique<PulseMixer>();
}

bool SoundServerReachable() {
  return PulseClient::Get() != nullptr;
}

const SoundServer* PulseServer() {
  // Function-local statics are built once, on the first call, and live until the process ends, so
  // the returned pointer stays valid.
  static PulseSoundSystem system;
  static PulseEventSound events;
  static const SoundServer server{&system, &events};
  return &server;
}

}  // namespace media
