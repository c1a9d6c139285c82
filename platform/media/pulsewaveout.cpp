#include "platform/media/pulsewaveout.h"

#include <pulse/pulseaudio.h>

#include <deque>

#include "platform/media/pulseclient.h"

namespace media {

struct PulseWaveOut::Core : std::enable_shared_from_this<PulseWaveOut::Core> {
  PulseWaveOut* owner = nullptr;  // main thread only
  std::shared_ptr<PulseClient> client;  // kept while a stream of its connection is open
  pa_stream* stream = nullptr;
  unsigned session = 0;
  // Under the loop's lock: where each queued block ends in the stream, in bytes written.
  std::int64_t written = 0;
  std::deque<std::int64_t> ends;
  // The timing query under way, if any: cancelled at Close, so that its answer never
  // reaches a closed stream or a freed core.
  pa_operation* timing = nullptr;
};

namespace pulsewaveout_cpp {

void streamState(pa_stream*, void* user) {
  static_cast<PulseWaveOut::Core*>(user)->client->Signal();
}

// Reports every block the server has read past (all of them when the stream ran dry).
void reportPlayed(PulseWaveOut::Core* core, bool all) {
  if (!core->stream) return;
  std::int64_t played = 0;
  if (!all) {
    const pa_timing_info* t = pa_stream_get_timing_info(core->stream);
    if (!t || t->read_index_corrupt) return;
    played = t->read_index;
  }
  int done = 0;
  while (!core->ends.empty() && (all || core->ends.front() <= played)) {
    core->ends.pop_front();
    ++done;
  }
  if (done == 0) return;
  std::weak_ptr<PulseWaveOut::Core> weak = core->shared_from_this();
  const unsigned session = core->session;
  RunOnMainThread([weak, session, done] {
    for (int i = 0; i < done; ++i) {
      auto c = weak.lock();
      if (!c || !c->owner || c->session != session) return;
      c->owner->Finished();
    }
  });
}

void timingUpdated(pa_stream*, int success, void* user) {
  auto* core = static_cast<PulseWaveOut::Core*>(user);
  if (core->timing) pa_operation_unref(core->timing);
  core->timing = nullptr;
  if (success) reportPlayed(core, false);
}

void writable(pa_stream* s, std::size_t, void* user) {
  auto* core = static_cast<PulseWaveOut::Core*>(user);
  if (!core->ends.empty() && !core->timing)
    core->timing = pa_stream_update_timing_info(s, timingUpdated, core);
}

void latencyUpdated(pa_stream*, void* user) {
  reportPlayed(static_cast<PulseWaveOut::Core*>(user), false);
}

void ranDry(pa_stream*, void* user) {
  reportPlayed(static_cast<PulseWaveOut::Core*>(user), true);
}

void unhook(pa_stream* s) {
  pa_stream_set_state_callback(s, nullptr, nullptr);
  pa_stream_set_write_callback(s, nullptr, nullptr);
  pa_stream_set_latency_update_callback(s, nullptr, nullptr);
  pa_stream_set_underflow_callback(s, nullptr, nullptr);
}

}  // namespace pulsewaveout_cpp

PulseWaveOut::PulseWaveOut() : core_(std::make_shared<Core>()) {
  core_->owner = this;
}

PulseWaveOut::~PulseWaveOut() {
  Close();
  core_->owner = nullptr;
}

bool PulseWaveOut::IsOpen() const {
  return core_->stream != nullptr;
}

void PulseWaveOut::Open() {
  using namespace pulsewaveout_cpp;
  Close();
  const std::shared_ptr<PulseClient> client = PulseClient::Get();
  if (!client) throw WaveError(WaveError::NoServer, "no sound server");
  const auto devices = client->Devices(false);
  if (device_ < 0 || device_ >= static_cast<int>(devices.size()))
    throw WaveError(WaveError::Allocated, "no such sound output");
  const pa_sample_spec format{PA_SAMPLE_S16LE, kWaveSampleRate, 1};
  PulseClient::Lock l(*client);
  pa_stream* s = pa_stream_new(client->context(), "call output", &format, nullptr);
  if (!s) throw WaveError(WaveError::FormatUnsupported, "the output cannot take this format");
  core_->client = client;
  core_->written = 0;
  core_->ends.clear();
  ++core_->session;
  pa_stream_set_state_callback(s, streamState, core_.get());
  pa_stream_set_write_callback(s, writable, core_.get());
  pa_stream_set_latency_update_callback(s, latencyUpdated, core_.get());
  pa_stream_set_underflow_callback(s, ranDry, core_.get());
  // The caller holds speech back itself (its start-up delay): playback starts with the first
  // chunk, and the server's own buffer stays short.
  pa_buffer_attr attr{};
  attr.maxlength = static_cast<std::uint32_t>(-1);
  attr.tlength = 800;  // 50 ms
  attr.prebuf = 160;
  attr.minreq = static_cast<std::uint32_t>(-1);
  const auto flags = static_cast<pa_stream_flags_t>(
      PA_STREAM_ADJUST_LATENCY | PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_INTERPOLATE_TIMING);
  if (pa_stream_connect_playback(s, devices[device_].name.c_str(), &attr, flags, nullptr,
                                 nullptr) < 0) {
    unhook(s);
    pa_stream_unref(s);
    throw WaveError(WaveError::Allocated, "the output cannot be opened");
  }
  for (;;) {
    const pa_stream_state_t st = pa_stream_get_state(s);
    if (st == PA_STREAM_READY) break;
    if (!PA_STREAM_IS_GOOD(st)) {
      unhook(s);
      pa_stream_unref(s);
      throw WaveError(WaveError::Allocated, "the output cannot be opened");
    }
    pa_threaded_mainloop_wait(client->loop());
  }
  core_->stream = s;
}

void PulseWaveOut::Close() {
  pa_stream* s = core_->stream;
  if (!s) return;
  PulseClient::Lock l(*core_->client);
  pulsewaveout_cpp::unhook(s);
  if (core_->timing) {
    pa_operation_cancel(core_->timing);
    pa_operation_unref(core_->timing);
    core_->timing = nullptr;
  }
  pa_stream_disconnect(s);
  pa_stream_unref(s);
  core_->stream = nullptr;
  core_->ends.clear();
  ++core_->session;
}

bool PulseWaveOut::PlayBack(const std::uint8_t* data, int size) {
  if (!core_->stream || !data || size <= 0) return false;
  size &= ~1;  // whole samples only
  if (size == 0) return false;
  PulseClient::Lock l(*core_->client);
  // libpulse copies the bytes before it returns (no free callback given).
  if (pa_stream_write(core_->stream, data, static_cast<std::size_t>(size), nullptr, 0,
                      PA_SEEK_RELATIVE) < 0)
    return false;
  core_->written += size;
  core_->ends.push_back(core_->written);
  return true;
}

}  // namespace media
