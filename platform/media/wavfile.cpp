#include "platform/media/wavfile.h"

#include <QtEndian>
#include <cstring>

namespace media {

namespace wavfile_cpp {

std::uint32_t u32(const char* p) {
  return qFromLittleEndian<std::uint32_t>(p);
}
std::uint16_t u16(const char* p) {
  return qFromLittleEndian<std::uint16_t>(p);
}

}  // namespace wavfile_cpp

std::optional<WavSound> ReadWav(const QByteArray& file) {
  using namespace wavfile_cpp;
  if (file.size() < 12 || file.size() > kMaxWavFileBytes) return std::nullopt;
  const char* b = file.constData();
  if (std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0) return std::nullopt;
  WavSound out;
  bool haveFormat = false;
  qsizetype at = 12;
  while (at + 8 <= file.size()) {
    const char* id = b + at;
    const qsizetype length = u32(b + at + 4);
    at += 8;
    const qsizetype available = file.size() - at;
    if (std::memcmp(id, "fmt ", 4) == 0) {
      if (length < 16 || length > available) return std::nullopt;
      if (u16(b + at) != 1) return std::nullopt;  // PCM only
      out.channels = u16(b + at + 2);
      out.sampleRate = static_cast<int>(u32(b + at + 4));
      out.bitsPerSample = u16(b + at + 14);
      if (out.channels < 1 || out.channels > 2 || out.sampleRate < 8000 ||
          out.sampleRate > 48000 || (out.bitsPerSample != 8 && out.bitsPerSample != 16))
        return std::nullopt;
      haveFormat = true;
    } else if (std::memcmp(id, "data", 4) == 0) {
      if (!haveFormat) return std::nullopt;
      const qsizetype frame = out.channels * out.bitsPerSample / 8;
      qsizetype take = std::min(length, available);
      take -= take % frame;
      out.pcm = file.mid(at, take);
      return out;
    }
    if (length > available) return std::nullopt;
    at += length + (length & 1);  // chunks are padded to even sizes
  }
  return std::nullopt;
}

}  // namespace media
