// Event sounds: which WAV files are played and how much of them, and a sound that plays
// through the test run's sound daemon while Play has long returned.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <cmath>

#include "platform/media/eventsound.h"
#include "platform/media/pulsesound.h"
#include "platform/media/wavfile.h"

namespace eventsound_test {

// Lays out the chunk as a 4-byte id, the body size as a little-endian u32, then the body. An odd
// body gets one zero pad byte, so Chunk("LIST", "abc") is 4+4+3+1 = 12 bytes.
QByteArray Chunk(const char* id, const QByteArray& body) {
  QByteArray c(id, 4);
  char n[4];
  qToLittleEndian<std::uint32_t>(static_cast<std::uint32_t>(body.size()), n);
  return c + QByteArray(n, 4) + body + (body.size() % 2 ? QByteArray(1, '\0') : QByteArray());
}

// Writes the 16-byte fmt body. For 8000 Hz mono 16-bit this gives a byte rate of 8000*1*16/8 =
// 16000 and a block align of 2.
QByteArray Format(int format, int channels, int rate, int bits) {
  QByteArray f(16, '\0');
  qToLittleEndian<std::uint16_t>(format, f.data());
  qToLittleEndian<std::uint16_t>(channels, f.data() + 2);
  qToLittleEndian<std::uint32_t>(rate, f.data() + 4);
  qToLittleEndian<std::uint32_t>(rate * channels * bits / 8, f.data() + 8);
  qToLittleEndian<std::uint16_t>(channels * bits / 8, f.data() + 12);
  qToLittleEndian<std::uint16_t>(bits, f.data() + 14);
  return f;
}

// The RIFF size is the length of "WAVE" plus the chunks, which is the file length minus 8.
QByteArray Wav(const QByteArray& chunks) {
  QByteArray w("RIFF");
  char n[4];
  qToLittleEndian<std::uint32_t>(static_cast<std::uint32_t>(chunks.size() + 4), n);
  return w + QByteArray(n, 4) + "WAVE" + chunks;
}

// The headers take 44 bytes: 12 for RIFF, 24 for the fmt chunk and 8 for the data header. Cutting
// at 44+502 leaves 502 data bytes, and with 4-byte stereo 16-bit frames the reader keeps 500.
// Cutting at 30 ends the file inside the fmt chunk, which needs 36 bytes.
TEST(WavFile, ReadsPcmAndRefusesWhatItCannotPlay) {
  const QByteArray pcm(800, '\x10');
  struct Case {
    const char* what;
    QByteArray file;
    int pcmBytes;  // -1: refused
  } cases[] = {
      {"8 kHz mono 16-bit", Wav(Chunk("fmt ", Format(1, 1, 8000, 16)) + Chunk("data", pcm)), 800},
      {"a chunk before the format is skipped",
       Wav(Chunk("LIST", "abc") + Chunk("fmt ", Format(1, 2, 44100, 16)) + Chunk("data", pcm)),
       800},
      {"data cut by the file's end, whole frames kept",
       Wav(Chunk("fmt ", Format(1, 2, 22050, 16)) + Chunk("data", pcm)).left(44 + 502), 500},
      {"not PCM", Wav(Chunk("fmt ", Format(3, 1, 8000, 32)) + Chunk("data", pcm)), -1},
      {"24 bits", Wav(Chunk("fmt ", Format(1, 1, 8000, 24)) + Chunk("data", pcm)), -1},
      {"six channels", Wav(Chunk("fmt ", Format(1, 6, 8000, 16)) + Chunk("data", pcm)), -1},
      {"data before the format", Wav(Chunk("data", pcm) + Chunk("fmt ", Format(1, 1, 8000, 16))),
       -1},
      {"a format chunk past the end", Wav(Chunk("fmt ", Format(1, 1, 8000, 16))).left(30), -1},
      {"not RIFF", QByteArray("RIFX") + QByteArray(40, '\0'), -1},
      {"empty", QByteArray(), -1},
  };
  for (const Case& c : cases) {
    const auto wav = media::ReadWav(c.file);
    if (c.pcmBytes < 0) {
      EXPECT_FALSE(wav.has_value()) << c.what;
    } else {
      ASSERT_TRUE(wav.has_value()) << c.what;
      EXPECT_EQ(wav->pcm.size(), c.pcmBytes) << c.what;
    }
  }
}

TEST(EventSound, PlaysAWavFileThroughTheServerWithoutWaitingForIt) {
  if (!media::SoundServerReachable())
    GTEST_SKIP() << "no PulseAudio server: run the tests through scripts/test.sh (or "
                    "scripts/with-sound.sh), which starts one for the run";
  QTemporaryDir dir;
  // 8000 samples of 16 bits at 8 kHz is one second. A step of about pi/8 per sample gives 16
  // samples per cycle, so 8000/16 = 500 Hz.
  QByteArray pcm(16000, '\0');  // 1 s of a 500 Hz tone
  auto* s = reinterpret_cast<std::int16_t*>(pcm.data());
  for (int i = 0; i < 8000; ++i) s[i] = static_cast<std::int16_t>(9000 * std::sin(i * 0.3927));
  const QString path = dir.filePath(QStringLiteral("tone.wav"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(Wav(Chunk("fmt ", Format(1, 1, 8000, 16)) + Chunk("data", pcm)));
  f.close();

  media::PulseSoundSystem sound;
  // The test daemon's default output, where event sounds go, and the source that hears it.
  const int events = static_cast<int>(sound.Inputs().indexOf(QStringLiteral("tolbrin_events_in")));
  if (events < 0)
    GTEST_SKIP() << "the sound daemon lacks the test devices of scripts/with-sound.sh";
  auto mic = sound.NewWaveIn();
  mic->SetDevice(events);
  double loudest = 0;
  // Each callback delivers raw bytes, so n/2 is the number of 16-bit samples. The peak absolute
  // value is kept across all calls.
  mic->SetOnData([&](const std::uint8_t* d, int n) {
    const auto* x = reinterpret_cast<const std::int16_t*>(d);
    for (int i = 0; i < n / 2; ++i) loudest = std::max(loudest, std::abs(double(x[i])));
  });
  ASSERT_NO_THROW(mic->Open());
  media::eventSound().Play(path);
  media::eventSound().Play(dir.filePath(QStringLiteral("missing.wav")));  // skipped
  // Play has already returned. Only the sound playing on through the daemon can lift the peak
  // above 4000 within 10 s, and the tone peaks near 9000.
  EXPECT_TRUE(QTest::qWaitFor([&] { return loudest > 4000; }, 10000)) << loudest;
}

}  // namespace eventsound_test
