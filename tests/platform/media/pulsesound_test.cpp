// The PulseAudio wave devices against the test run's own sound daemon (scripts/with-sound.sh):
// a null sink whose monitor is remapped into a source, so what is played is captured again.
// Without a daemon every test here skips.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <cmath>
#include <vector>

#include "platform/media/pulsesound.h"

namespace pulsesound_test {

using media::Mixer;
using media::PulseSoundSystem;

#define SKIP_WITHOUT_SOUND_SERVER()                                                      \
  if (!media::SoundServerReachable())                                                   \
  GTEST_SKIP() << "no PulseAudio server: run the tests through scripts/test.sh (or "    \
                  "scripts/with-sound.sh), which starts one for the run"

int IndexOf(const QStringList& list, const QString& name) {
  return static_cast<int>(list.indexOf(name));
}

QByteArray Tone(int bytes, double hz, double amplitude) {
  QByteArray b(bytes, 0);
  auto* s = reinterpret_cast<std::int16_t*>(b.data());
  for (int i = 0; i < bytes / 2; ++i)
    s[i] = static_cast<std::int16_t>(amplitude * std::sin(2 * 3.14159265358979 * hz * i / 8000));
  return b;
}

double Rms(const QByteArray& b) {
  const auto* s = reinterpret_cast<const std::int16_t*>(b.constData());
  double sum = 0;
  for (int i = 0; i < b.size() / 2; ++i) sum += double(s[i]) * s[i];
  return b.size() ? std::sqrt(sum / (b.size() / 2)) : 0;
}

TEST(PulseSound, ListsInputsWithoutMonitorsAndOutputsApart) {
  SKIP_WITHOUT_SOUND_SERVER();
  PulseSoundSystem sound;
  const QStringList in = sound.Inputs(), out = sound.Outputs();
  EXPECT_GE(IndexOf(in, QStringLiteral("tolbrin_mic")), 0) << in.join(", ").toStdString();
  EXPECT_GE(IndexOf(out, QStringLiteral("tolbrin_speakers")), 0) << out.join(", ").toStdString();
  for (const QString& name : in) EXPECT_FALSE(name.startsWith(QStringLiteral("Monitor of")));
}

TEST(PulseSound, WhatIsPlayedIsCapturedInBlocksOf4800AndEveryBlockIsDoneLater) {
  SKIP_WITHOUT_SOUND_SERVER();
  PulseSoundSystem sound;
  auto in = sound.NewWaveIn();
  auto out = sound.NewWaveOut();
  in->SetDevice(IndexOf(sound.Inputs(), QStringLiteral("tolbrin_mic")));
  out->SetDevice(IndexOf(sound.Outputs(), QStringLiteral("tolbrin_speakers")));
  QByteArray captured;
  std::vector<int> sizes;
  in->SetOnData([&](const std::uint8_t* d, int n) {
    sizes.push_back(n);
    captured.append(reinterpret_cast<const char*>(d), n);
  });
  int done = 0;
  bool inside = false;
  out->SetOnDone([&] {
    EXPECT_FALSE(inside) << "a done event came inside PlayBack";
    ++done;
  });
  ASSERT_NO_THROW(in->Open());
  ASSERT_NO_THROW(out->Open());
  const QByteArray tone = Tone(1600, 440, 8000);  // 100 ms
  constexpr int kBlocks = 10;
  for (int i = 0; i < kBlocks; ++i) {
    inside = true;
    ASSERT_TRUE(out->PlayBack(reinterpret_cast<const std::uint8_t*>(tone.constData()),
                              int(tone.size())));
    inside = false;
  }
  EXPECT_EQ(done, 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return done == kBlocks && Rms(captured) > 1000; }, 10000))
      << done << " done, rms " << Rms(captured);
  for (int n : sizes) EXPECT_EQ(n, media::kWaveInBlockBytes);
  in->Close();
  out->Close();
  const int blocksBefore = int(sizes.size());
  QTest::qWait(400);
  EXPECT_EQ(int(sizes.size()), blocksBefore) << "data after Close";
  EXPECT_FALSE(out->PlayBack(reinterpret_cast<const std::uint8_t*>(tone.constData()), 160));
}

TEST(PulseSound, AMissingDeviceFailsToOpenWithItsCode) {
  SKIP_WITHOUT_SOUND_SERVER();
  PulseSoundSystem sound;
  auto out = sound.NewWaveOut();
  out->SetDevice(999);
  try {
    out->Open();
    FAIL() << "opened device 999";
  } catch (const media::WaveError& e) {
    EXPECT_EQ(e.code(), media::WaveError::Allocated);
  }
  EXPECT_FALSE(out->IsOpen());
}

TEST(PulseSound, OutputVolumeIsSetReadAndReportedWhenChanged) {
  SKIP_WITHOUT_SOUND_SERVER();
  PulseSoundSystem sound;
  auto mixer = sound.NewMixer();
  auto other = sound.NewMixer();  // another program's view of the same device
  const int speakers = IndexOf(sound.Outputs(), QStringLiteral("tolbrin_speakers"));
  ASSERT_TRUE(mixer->Select(Mixer::Kind::Output, speakers));
  ASSERT_TRUE(other->Select(Mixer::Kind::Output, speakers));
  EXPECT_TRUE(mixer->HasVolume());
  int changes = 0;
  mixer->SetOnChange([&] { ++changes; });
  other->SetVolume(30000);
  EXPECT_NEAR(mixer->Volume(), 30000, 2);
  EXPECT_TRUE(QTest::qWaitFor([&] { return changes > 0; }, 5000));
  other->SetVolume(65535);
  EXPECT_NEAR(mixer->Volume(), 65535, 2);
  EXPECT_FALSE(mixer->Select(Mixer::Kind::Input, 999));
  EXPECT_FALSE(mixer->HasVolume());
}

}  // namespace pulsesound_test
