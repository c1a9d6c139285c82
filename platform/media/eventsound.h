#pragma once
// Event sounds (a contact comes online, a system message arrives): a WAV file played
// asynchronously, without waiting for it to end. The program plays through the one sound
// set here; tests set a recording fake. Main thread only.
#include <QString>

namespace media {

class EventSound {
 public:
  virtual ~EventSound() = default;
  // Starts playing the file and returns at once; a file that cannot be played is skipped.
  virtual void Play(const QString& wavPath) = 0;
};

// The sound in use: the one set last, or the sound server's default output (silent while no
// server answers).
EventSound& eventSound();
// Sets the sound in use (it must outlive its use); nullptr goes back to the silent one.
void setEventSound(EventSound* sound);

}  // namespace media
