#pragma once
// The volume of one PulseAudio source or sink. 65535 is the device's normal (100 %) volume;
// every channel is set alike. Changes by any program come back as change events.
#include <memory>
#include <string>

#include "platform/media/wavedevices.h"

namespace media {

class PulseClient;

class PulseMixer final : public Mixer {
 public:
  PulseMixer();
  ~PulseMixer() override;
  bool Select(Kind kind, int index) override;
  bool HasVolume() const override { return !name_.empty(); }
  int Volume() const override;
  void SetVolume(int volume) override;

  struct Core;

 private:
  bool input_ = false;
  std::string name_;
  std::shared_ptr<Core> core_;
  // The change listener and the connection it was added to: after a restart of the server a
  // new connection numbers its listeners anew.
  int listener_ = 0;
  std::weak_ptr<PulseClient> listened_;
};

}  // namespace media
