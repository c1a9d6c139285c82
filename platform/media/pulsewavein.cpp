#include "platform/media/pulsewavein.h"

#include <pulse/pulseaudio.h>

#include <vector>

#include "platform/media/pulseclient.h"

namespace media {

// What the server's thread shares with the main thread. The stream's callbacks reach it by a
// plain pointer: they are taken off the stream (under the loop's lock) before it can go.
struct PulseWaveIn::Core : std::enable_shared_from_this<PulseWaveIn::Core> {
  PulseWaveIn* owner = nullptr;  // main thread only
  std::shared_ptr<PulseClient> client;  // kept while a stream of its connection is open
  pa_stream* stream = nullptr;
  unsigned session = 0;  // blocks of an earlier open are not delivered
  std::vector<std::uint8_t> gathered;
};

namespace pulsewavein_cpp {

void streamState(pa_stream* s, void* user) {
  static_cast<PulseWaveIn::Core*>(user)->client->Signal();
}

void readable(pa_stream* s, std::size_t, void* user) {
  auto* core = static_cast<PulseWaveIn::Core*>(user);
  const void* data = nullptr;
  std::size_t n = 0;
  while (pa_stream_readable_size(s) > 0) {
    if (pa_stream_peek(s, &data, &n) < 0) return;
    if (n == 0) break;
    if (data) {
      const auto* b = static_cast<const std::uint8_t*>(data);
      core->gathered.insert(core->gathered.end(), b, b + n);
    } else {
      core->gathered.insert(core->gathered.end(), n, 0);  // a hole: silence
    }
    pa_stream_drop(s);
  }
  while (core->gathered.size() >= static_cast<std::size_t>(kWaveInBlockBytes)) {
    auto block = std::make_shared<std::vector<std::uint8_t>>(
        core->gathered.begin(), core->gathered.begin() + kWaveInBlockBytes);
    core->gathered.erase(core->gathered.begin(), core->gathered.begin() + kWaveInBlockBytes);
    std::weak_ptr<PulseWaveIn::Core> weak = core->shared_from_this();
    const unsigned session = core->session;
    // The block moves into the work: the main thread holds its one reference and frees it.
    RunOnMainThread([weak, session, block = std::move(block)] {
      auto c = weak.lock();
      if (!c || !c->owner || c->session != session || !c->owner->IsOpen()) return;
      c->owner->Deliver(block->data(), static_cast<int>(block->size()));
    });
  }
}

}  // namespace pulsewavein_cpp

PulseWaveIn::PulseWaveIn() : core_(std::make_shared<Core>()) {
  core_->owner = this;
}

PulseWaveIn::~PulseWaveIn() {
  Close();
  core_->owner = nullptr;
}

bool PulseWaveIn::IsOpen() const {
  return core_->stream != nullptr;
}

void PulseWaveIn::Open() {
  Close();
  const std::shared_ptr<PulseClient> client = PulseClient::Get();
  if (!client) throw WaveError(WaveError::NoServer, "no sound server");
  const auto devices = client->Devices(true);
  if (device_ < 0 || device_ >= static_cast<int>(devices.size()))
    throw WaveError(WaveError::Allocated, "no such sound input");
  const pa_sample_spec format{PA_SAMPLE_S16LE, kWaveSampleRate, 1};
  PulseClient::Lock l(*client);
  pa_stream* s = pa_stream_new(client->context(), "call input", &format, nullptr);
  if (!s) throw WaveError(WaveError::FormatUnsupported, "the input cannot take this format");
  core_->client = client;
  core_->gathered.clear();
  ++core_->session;
  pa_stream_set_state_callback(s, pulsewavein_cpp::streamState, core_.get());
  pa_stream_set_read_callback(s, pulsewavein_cpp::readable, core_.get());
  // Small fragments: a block is handed over as soon as its last 10 ms arrived.
  pa_buffer_attr attr{};
  attr.maxlength = static_cast<std::uint32_t>(-1);
  attr.fragsize = 160;
  if (pa_stream_connect_record(s, devices[device_].name.c_str(), &attr,
                               PA_STREAM_ADJUST_LATENCY) < 0) {
    pa_stream_unref(s);
    throw WaveError(WaveError::Allocated, "the input cannot be opened");
  }
  for (;;) {
    const pa_stream_state_t st = pa_stream_get_state(s);
    if (st == PA_STREAM_READY) break;
    if (!PA_STREAM_IS_GOOD(st)) {
      pa_stream_set_state_callback(s, nullptr, nullptr);
      pa_stream_set_read_callback(s, nullptr, nullptr);
      pa_stream_unref(s);
      throw WaveError(WaveError::Allocated, "the input cannot be opened");
    }
    pa_threaded_mainloop_wait(client->loop());
  }
  core_->stream = s;
}

void PulseWaveIn::Close() {
  pa_stream* s = core_->stream;
  if (!s) return;
  PulseClient::Lock l(*core_->client);
  pa_stream_set_state_callback(s, nullptr, nullptr);
  pa_stream_set_read_callback(s, nullptr, nullptr);
  pa_stream_disconnect(s);
  pa_stream_unref(s);
  core_->stream = nullptr;
  ++core_->session;
}

}  // namespace media
