#pragma once
// Event sounds through the PulseAudio server's default output; silent while no server answers.
#include "platform/media/eventsound.h"

namespace media {

class PulseEventSound final : public EventSound {
 public:
  void Play(const QString& wavPath) override;
};

}  // namespace media
