// A program that links the PulseAudio code in (the tests and the benchmarks, through
// platform_pulse) uses it from its start, as it did before the code became a module: no
// module is looked for, and the sound objects are the ones the program itself holds.
#include "platform/media/pulsesound.h"

namespace media::pulselinked_cpp {

[[maybe_unused]] const bool linked = (UseLinkedSoundServer(PulseServer()), true);

}  // namespace media::pulselinked_cpp
