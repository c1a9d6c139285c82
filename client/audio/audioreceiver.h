#pragma once
// The playback side of a call's speech, all on the main thread. Received frames are decoded
// into a 64,000-byte buffer. After silence (and at a call's start) speech is held back until
// `delay` milliseconds of it have arrived, or until `delay` has passed since its first packet
// (the playback timer, the call window's Timer1), whichever comes first; while blocks are
// queued at the output every packet is played at once. At 32 blocks queued, packets are
// dropped.
//
// The state is under the audio lock, taken with a guard so that no path leaves it held; the
// output's done events come later through the event loop, never inside a PlayBack made under
// the lock.
#include <QTimer>
#include <array>
#include <cstdint>
#include <mutex>

namespace media {
class WaveOut;
}

class AudioReceiver {
 public:
  static constexpr int kBufferBytes = 64000;
  static constexpr int kMaxBlocksQueued = 32;
  static constexpr int kDefaultDelay = 50;
  static constexpr int kMaxDelay = 2800;

  AudioReceiver();

  // Where decoded speech goes; null: nowhere, and received speech is not decoded.
  void SetOutput(media::WaveOut* out) { out_ = out; }
  // WM_PEER_AUDIO: `n` bytes of 10-byte frames (a remainder of n % 10 is no frame).
  void PeerAudioReceived(const char* frames, int n);
  // The playback timer (TTntForm25::Timer1Timer).
  void Timer1Timer();
  // The output's done event (ACMWaveOut1Done).
  void ACMWaveOut1Done();
  // The delay track bar's change (TTntForm25::janTracker1ChangedValue), 0..2800 ms.
  void janTracker1ChangedValue(int position);
  // A call starts or ends: the timer stops, nothing is held or counted any more, and the
  // delay is back at its default with the first packet awaited.
  void StartCall();
  void EndCall();

  // For the call's close, which closes the devices under the same lock.
  std::mutex& Lock() { return lock_; }

  // What the state is (tests, the benchmark).
  int Fill() const { return fill_; }
  int BlocksQueued() const { return blocksQueued_; }
  int Delay() const { return delay_; }
  int RemainingDelay() const { return remainingDelay_; }
  bool FirstAudio() const { return firstAudio_; }
  QTimer& Timer1() { return timer_; }

 private:
  // Under the lock: the fill to the output as one block.
  void PlayFill();
  void Clear();

  std::mutex lock_;
  media::WaveOut* out_ = nullptr;
  std::array<std::uint8_t, kBufferBytes> buffer_{};
  int fill_ = 0;
  int blocksQueued_ = 0;
  int delay_ = kDefaultDelay;
  int remainingDelay_ = 0;
  bool firstAudio_ = true;
  QTimer timer_;
};

AudioReceiver& TheAudioReceiver();
