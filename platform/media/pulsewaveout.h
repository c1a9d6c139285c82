#pragma once
// Wave output over PulseAudio: a playback stream of 8 kHz 16-bit mono to the chosen sink.
// A block is done once the server has taken all of it from the stream's buffer.
#include <memory>

#include "platform/media/wavedevices.h"

namespace media {

class PulseWaveOut final : public WaveOut {
 public:
  PulseWaveOut();
  ~PulseWaveOut() override;
  void SetDevice(int index) override { device_ = index; }
  void Open() override;
  void Close() override;
  bool IsOpen() const override;
  bool PlayBack(const std::uint8_t* data, int size) override;

  struct Core;

 private:
  int device_ = 0;
  std::shared_ptr<Core> core_;
};

}  // namespace media
