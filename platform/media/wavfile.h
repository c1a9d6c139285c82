#pragma once
// A WAV file's PCM as an event sound plays it: RIFF/WAVE with a "fmt " chunk of PCM (format
// 1), 1 or 2 channels, 8 or 16 bits, 8000..48000 samples per second, and its "data" chunk.
// Anything else, a chunk running past the file or a file over 16 MB is refused; a data chunk
// longer than the file is cut to the file.
#include <QByteArray>
#include <optional>

namespace media {

struct WavSound {
  int channels = 0, sampleRate = 0, bitsPerSample = 0;
  QByteArray pcm;  // whole frames only
};

inline constexpr qsizetype kMaxWavFileBytes = 16 * 1024 * 1024;

std::optional<WavSound> ReadWav(const QByteArray& file);

}  // namespace media
