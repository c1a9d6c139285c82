#pragma once
// The capture side of a call's speech: each block the wave input delivers (main thread) is cut
// into 10 ms chunks; the chunks the speech detector keeps are coded into 10-byte frames and
// go to the peer as one packet. While 6000 bytes or more wait at high priority for the peer,
// the block is dropped.
#include <cstdint>

#include "client/audio/speechdetector.h"

class AudioTransport;

class AudioSender {
 public:
  static constexpr std::size_t kSendQueueLimit = 6000;
  static constexpr int kChunksPerBlock = 30;

  explicit AudioSender(AudioTransport& transport) : transport_(&transport) {}
  void SetTransport(AudioTransport& transport) { transport_ = &transport; }

  // The wave input's data event (ACMWaveIN1Data).
  void ACMWaveIN1Data(const std::uint8_t* data, int size);

  const SpeechDetector& Detector() const { return detector_; }
  void Reset() { detector_.Reset(); }

 private:
  AudioTransport* transport_;
  SpeechDetector detector_;
};

AudioSender& TheAudioSender();
