#pragma once
// A sound that only notes what it was asked to play, for tests. While a ScopedFakeEventSound
// lives it is the sound in use; the one set before comes back afterwards.
#include <QStringList>

#include "platform/media/eventsound.h"

namespace media {

class FakeEventSound : public EventSound {
 public:
  QStringList played;  // the paths, in order
  void Play(const QString& wavPath) override { played.append(wavPath); }
};

class ScopedFakeEventSound : public FakeEventSound {
 public:
  ScopedFakeEventSound() : before_(&eventSound()) { setEventSound(this); }
  ~ScopedFakeEventSound() override { setEventSound(before_); }
  ScopedFakeEventSound(const ScopedFakeEventSound&) = delete;
  ScopedFakeEventSound& operator=(const ScopedFakeEventSound&) = delete;

 private:
  EventSound* before_;
};

}  // namespace media
