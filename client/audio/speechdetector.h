#pragma once
// Which 10 ms chunks of captured sound are sent: a chunk whose waveform crosses zero often is
// speech, and the 36 chunks (360 ms) after the last speech chunk are sent as well, so that
// words are not cut at their quiet ends.
#include <cstdint>

// Sign changes between samples 0..78 of a chunk of 80 (zero counts as not positive).
std::uint8_t CountSignChanges(const std::int16_t* samples);

class SpeechDetector {
 public:
  static constexpr int kVoiceSignChanges = 7;
  static constexpr int kHangOverChunks = 36;

  // Whether the chunk is sent; keeps the hang-over count.
  bool Keep(const std::int16_t* samples);
  int HangOver() const { return hangOver_; }
  void Reset() { hangOver_ = 0; }

 private:
  int hangOver_ = 0;
};
