#include "client/audio/speechdetector.h"

// A chunk counts as speech when its sign changes reach the threshold. Each speech chunk reloads
// the hang-over count.
std::uint8_t CountSignChanges(const std::int16_t* s) {
  bool previous = s[0] > 0;
  std::uint8_t count = 0;
  for (int k = 1; k <= 78; ++k) {
    const bool positive = s[k] > 0;
    if (positive != previous) ++count;
    previous = positive;
  }
  return count;
}

bool SpeechDetector::Keep(const std::int16_t* samples) {
  const bool voice = CountSignChanges(samples) >= kVoiceSignChanges;
  // After a speech chunk the count is 36. Each quiet chunk is kept and lowers it by one, so 36
  // quiet chunks are kept and the 37th is dropped.
  if (hangOver_ < 1 && !voice) return false;
  hangOver_ = voice ? kHangOverChunks : hangOver_ - 1;
  return true;
}
