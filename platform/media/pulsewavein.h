#pragma once
// Wave input over PulseAudio: a record stream of 8 kHz 16-bit mono from the chosen source,
// handed to the main thread in blocks of 4800 bytes.
#include <memory>

#include "platform/media/wavedevices.h"

namespace media {

class PulseWaveIn final : public WaveIn {
 public:
  PulseWaveIn();
  ~PulseWaveIn() override;
  void SetDevice(int index) override { device_ = index; }
  void Open() override;
  void Close() override;
  bool IsOpen() const override;

  struct Core;

 private:
  int device_ = 0;
  std::shared_ptr<Core> core_;
};

}  // namespace media
