/*
 * Reads and sets one PulseAudio device's volume by its server name, which is found by the device's
 * place in the device list. Change events for that device are reported to the mixer on the main
 * thread. The listener on the server's thread holds only a weak reference to Core, whose atomics
 * hold the selected device and whose owner the destructor clears, so late events do nothing once
 * the mixer is gone.
 */
#include "platform/media/pulsemixer.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <atomic>

#include "platform/media/pulseclient.h"

namespace media {

struct PulseMixer::Core {
  PulseMixer* owner = nullptr;  // main thread only
  std::atomic<bool> input{false};
  std::atomic<std::uint32_t> index{PA_INVALID_INDEX};
};

namespace pulsemixer_cpp {

struct VolumeQuery {
  PulseClient* client;
  pa_cvolume volume{};
  int channels = 0;
};

void sourceRead(pa_context*, const pa_source_info* i, int eol, void* user) {
  auto* q = static_cast<VolumeQuery*>(user);
  // The reply brings one call with the device and one with eol; each signals, and Wait keeps
  // sleeping until the operation is no longer running.
  if (!eol && i) {
    q->volume = i->volume;
    q->channels = i->volume.channels;
  }
  q->client->Signal();
}

void sinkRead(pa_context*, const pa_sink_info* i, int eol, void* user) {
  auto* q = static_cast<VolumeQuery*>(user);
  if (!eol && i) {
    q->volume = i->volume;
    q->channels = i->volume.channels;
  }
  q->client->Signal();
}

VolumeQuery read(PulseClient* client, bool input, const std::string& name) {
  VolumeQuery q{client};
  PulseClient::Lock l(*client);
  client->Wait(input ? pa_context_get_source_info_by_name(client->context(), name.c_str(),
                                                          sourceRead, &q)
                     : pa_context_get_sink_info_by_name(client->context(), name.c_str(),
                                                        sinkRead, &q));
  return q;
}

}  // namespace pulsemixer_cpp

PulseMixer::PulseMixer() : core_(std::make_shared<Core>()) {
  core_->owner = this;
}

PulseMixer::~PulseMixer() {
  if (listener_)
    if (const auto c = listened_.lock()) c->RemoveVolumeListener(listener_);
  core_->owner = nullptr;
}

bool PulseMixer::Select(Kind kind, int index) {
  // The old selection is dropped first, so a failed Select leaves no device and HasVolume false.
  name_.clear();
  core_->index = PA_INVALID_INDEX;
  const std::shared_ptr<PulseClient> client = PulseClient::Get();
  if (!client) return false;
  input_ = kind == Kind::Input;
  const auto devices = client->Devices(input_);
  if (index < 0 || index >= static_cast<int>(devices.size())) return false;
  name_ = devices[index].name;
  core_->input = input_;
  core_->index = devices[index].index;
  if (const auto old = listened_.lock(); listener_ && old != client) {
    // The server was restarted: the old connection's listener goes with it.
    if (old) old->RemoveVolumeListener(listener_);
    listener_ = 0;
  }
  if (!listener_) {
    std::weak_ptr<Core> weak = core_;
    listener_ = client->AddVolumeListener([weak](bool input, std::uint32_t idx) {
      auto c = weak.lock();
      // The server's thread reads input and index while Select may change them, hence the atomics;
      // events for other devices are dropped here.
      if (!c || c->input != input || c->index != idx) return;
      RunOnMainThread([weak] {
        if (auto c = weak.lock(); c && c->owner) c->owner->Changed();
      });
    });
    listened_ = client;
  }
  return true;
}

int PulseMixer::Volume() const {
  const std::shared_ptr<PulseClient> client = PulseClient::Get();
  if (!client || name_.empty()) return 0;
  const auto q = pulsemixer_cpp::read(client.get(), input_, name_);
  // No channels means the device was not found or the query failed.
  if (q.channels == 0) return 0;
  const pa_volume_t v = pa_cvolume_avg(&q.volume);
  // Example: the normal volume PA_VOLUME_NORM gives 65535, and anything above normal is capped at
  // 65535.
  return static_cast<int>(std::min<std::uint64_t>(65535, std::uint64_t(v) * 65535 / PA_VOLUME_NORM));
}

void PulseMixer::SetVolume(int volume) {
  const std::shared_ptr<PulseClient> client = PulseClient::Get();
  if (!client || name_.empty()) return;
  const auto q = pulsemixer_cpp::read(client.get(), input_, name_);
  pa_cvolume cv;
  const pa_volume_t v = static_cast<pa_volume_t>(std::uint64_t(std::clamp(volume, 0, 65535)) *
                                                 PA_VOLUME_NORM / 65535);
  // Every channel gets the same volume, across as many channels as the device reported, or one if
  // the read failed. Example: 65535 gives exactly PA_VOLUME_NORM.
  pa_cvolume_set(&cv, q.channels > 0 ? q.channels : 1, v);
  PulseClient::Lock l(*client);
  client->Wait(input_ ? pa_context_set_source_volume_by_name(client->context(), name_.c_str(), &cv,
                                                             nullptr, nullptr)
                      : pa_context_set_sink_volume_by_name(client->context(), name_.c_str(), &cv,
                                                           nullptr, nullptr));
}

}  // namespace media
