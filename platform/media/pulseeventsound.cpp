#include "platform/media/pulseeventsound.h"

#include <pulse/pulseaudio.h>

#include <QFile>

#include "platform/media/pulseclient.h"
#include "platform/media/wavfile.h"

namespace media {

namespace pulseeventsound_cpp {

// One sound on its way to the default output. It frees itself once the server has played
// all of it (or the stream failed), on the server's thread.
struct Playing {
  pa_stream* stream = nullptr;
  QByteArray pcm;
  qsizetype written = 0;
  bool draining = false;
};

void finish(Playing* p) {
  pa_stream_set_state_callback(p->stream, nullptr, nullptr);
  pa_stream_set_write_callback(p->stream, nullptr, nullptr);
  pa_stream_disconnect(p->stream);
  pa_stream_unref(p->stream);
  delete p;
}

void drained(pa_stream*, int, void* user) {
  finish(static_cast<Playing*>(user));
}

void writable(pa_stream* s, std::size_t room, void* user) {
  auto* p = static_cast<Playing*>(user);
  if (p->draining) return;
  const qsizetype n = std::min<qsizetype>(static_cast<qsizetype>(room), p->pcm.size() - p->written);
  if (n > 0 && pa_stream_write(s, p->pcm.constData() + p->written, static_cast<std::size_t>(n),
                               nullptr, 0, PA_SEEK_RELATIVE) == 0)
    p->written += n;
  if (p->written >= p->pcm.size()) {
    p->draining = true;
    if (pa_operation* op = pa_stream_drain(s, drained, p)) pa_operation_unref(op);
  }
}

void stateChanged(pa_stream* s, void* user) {
  const pa_stream_state_t st = pa_stream_get_state(s);
  // Also while it drains: a stream that fails (the server went away, or the connection is
  // closed as the program ends) cancels its drain, whose answer then never comes.
  if (st == PA_STREAM_FAILED || st == PA_STREAM_TERMINATED) finish(static_cast<Playing*>(user));
}

}  // namespace pulseeventsound_cpp

void PulseEventSound::Play(const QString& wavPath) {
  QFile f(wavPath);
  if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxWavFileBytes) return;
  const auto wav = ReadWav(f.readAll());
  if (!wav || wav->pcm.isEmpty()) return;
  const std::shared_ptr<PulseClient> client = PulseClient::Get();
  if (!client) return;
  const pa_sample_spec format{wav->bitsPerSample == 8 ? PA_SAMPLE_U8 : PA_SAMPLE_S16LE,
                              static_cast<std::uint32_t>(wav->sampleRate),
                              static_cast<std::uint8_t>(wav->channels)};
  PulseClient::Lock l(*client);
  pa_stream* s = pa_stream_new(client->context(), "event sound", &format, nullptr);
  if (!s) return;
  auto* p = new pulseeventsound_cpp::Playing{s, wav->pcm};
  pa_stream_set_state_callback(s, pulseeventsound_cpp::stateChanged, p);
  pa_stream_set_write_callback(s, pulseeventsound_cpp::writable, p);
  if (pa_stream_connect_playback(s, nullptr, nullptr, PA_STREAM_NOFLAGS, nullptr, nullptr) < 0) {
    pa_stream_set_state_callback(s, nullptr, nullptr);
    pa_stream_set_write_callback(s, nullptr, nullptr);
    pa_stream_unref(s);
    delete p;
  }
}

}  // namespace media
