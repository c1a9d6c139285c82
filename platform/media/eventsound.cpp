#include "platform/media/eventsound.h"

namespace media {

namespace {

// Until a sound device layer is set, events are silent.
class SilentSound final : public EventSound {
 public:
  void Play(const QString&) override {}
};

EventSound*& current() {
  static EventSound* sound = nullptr;
  return sound;
}

}  // namespace

EventSound& eventSound() {
  static SilentSound silent;
  return current() ? *current() : silent;
}

void setEventSound(EventSound* sound) {
  current() = sound;
}

}  // namespace media
