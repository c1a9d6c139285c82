// The entry of the sound module (libtolbrinpulse.so), which the program loads the first time
// it needs a sound device or an event sound (platform/media/soundmodule.h).
#include "platform/media/pulsesound.h"

extern "C" __attribute__((visibility("default"))) const media::SoundServer* tolbrinSoundServer() {
  return media::PulseServer();
}
